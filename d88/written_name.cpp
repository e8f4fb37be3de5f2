#include "written_name.h"

#include <cstdio>
#include <cstring>

#include "control_bytes.h"
#include "host_name.h"
#include "name_pieces.h"

namespace d88 {

namespace {

constexpr char kEscape = '%';
constexpr char kStandIn = '_';  // before a name that would mean something else, after a dot
constexpr char kDot = '.';
constexpr const char* kAlwaysRefused = "/%";
constexpr const char* kRefusedOnWindows = "\\:*?\"<>|";

// Each byte takes a column, unless columns says otherwise.
template <typename Name>
void append(Name& name, const char* bytes, int32_t count, int32_t columns = -1) {
  std::memcpy(name.text + name.length, bytes, static_cast<size_t>(count));
  name.length += count;
  name.columns += columns < 0 ? count : columns;
  name.text[name.length] = '\0';
}

template <typename Name>
void appendEscape(Name& name, unsigned char byte) {
  char escape[4];
  std::snprintf(escape, sizeof escape, "%c%02X", kEscape, byte);
  append(name, escape, 3);
}

bool refusedAscii(unsigned char byte, HostRules rules) {
  if (host::isControlByte(byte) || std::strchr(kAlwaysRefused, byte) != nullptr) return true;
  return rules == HostRules::Windows && std::strchr(kRefusedOnWindows, byte) != nullptr;
}

// Names that mean a folder or a device rather than a file of their own.
template <typename Name>
bool meansSomethingElse(const Name& name) {
  return name.length == 0 || std::strcmp(name.text, ".") == 0 ||
         std::strcmp(name.text, "..") == 0 || host::isReservedDeviceName(name.text);
}

// The pieces of a name in code page 932 (or, with rawBytes, as its bytes), escaped.
template <typename Name>
void appendCodePage932(Name& name, const char* bytes932, int32_t size, bool rawBytes,
                       HostRules rules) {
  forEachNamePiece(bytes932, size, !rawBytes, [&](const NamePiece& piece) {
    const char* bytes = reinterpret_cast<const char*>(&piece.byte);
    switch (piece.kind) {
      case NamePiece::Kind::Ascii:
        if (piece.byte != 0 && !refusedAscii(piece.byte, rules)) {
          append(name, bytes, 1);
        } else {
          appendEscape(name, piece.byte);
        }
        return;
      case NamePiece::Kind::Character:
        // A double-byte character takes two columns, a single-byte one a single column.
        append(name, piece.utf8, piece.utf8Length, piece.taken);
        return;
      case NamePiece::Kind::Undecodable:
        appendEscape(name, piece.byte);
        return;
      case NamePiece::Kind::Undecoded:
        // Windows names are Unicode text: a byte of no known encoding cannot stand in one.
        if (rules == HostRules::Windows) {
          appendEscape(name, piece.byte);
        } else {
          append(name, bytes, 1);
        }
        return;
    }
  });
}

// A name that would mean something else gets a "_" in front; one ending in a dot, which
// Windows drops and so makes another file's name, a "_" after it.
template <typename Name>
void standIn(Name& name) {
  if (meansSomethingElse(name)) {
    std::memmove(name.text + 1, name.text, static_cast<size_t>(name.length) + 1);
    name.text[0] = kStandIn;
    ++name.length;
    ++name.columns;
  }
  if (name.text[name.length - 1] == kDot) append(name, &kStandIn, 1);
}

template <typename Name>
Name suffixed(const Name& name, int32_t n) {
  Name result = name;
  char suffix[12];
  const int count = std::snprintf(suffix, sizeof suffix, "%c%d", kStandIn, n);
  append(result, suffix, count);
  return result;
}

// The terminal columns of a character: two for the wide characters of East Asian scripts.
int32_t columnsOf(uint32_t c) {
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                    (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0xFFE0 && c <= 0xFFE6);
  return wide ? 2 : 1;
}

// The length of the UTF-8 character at text and its value; 0 where none starts there.
int32_t utf8Character(const unsigned char* text, uint32_t& value) {
  struct Form {
    unsigned char mask, marker;
    int32_t length;
    uint32_t lowest;
  };
  constexpr Form kForms[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800},
                             {0xF8, 0xF0, 4, 0x10000}};
  for (const Form& form : kForms) {
    if ((text[0] & form.mask) != form.marker) continue;
    value = text[0] & static_cast<unsigned char>(~form.mask);
    for (int32_t i = 1; i < form.length; ++i) {
      if ((text[i] & 0xC0) != 0x80) return 0;
      value = (value << 6) | (text[i] & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value < form.lowest || value > 0x10FFFF || surrogate ? 0 : form.length;
  }
  return 0;
}

}  // namespace

WrittenName writtenName(const char* hostName, bool rawBytes, HostRules rules) {
  WrittenName name;
  appendCodePage932(name, hostName, static_cast<int32_t>(std::strlen(hostName)), rawBytes, rules);
  standIn(name);
  return name;
}

WrittenName withSuffix(const WrittenName& name, int32_t n) { return suffixed(name, n); }

TreeName writtenShortName(const char* name, bool rawBytes, HostRules rules) {
  TreeName written;
  appendCodePage932(written, name, static_cast<int32_t>(std::strlen(name)), rawBytes, rules);
  standIn(written);
  return written;
}

TreeName writtenLongName(const char* utf8, HostRules rules) {
  TreeName name;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  for (int32_t i = 0; bytes[i] != '\0';) {
    if (bytes[i] < NamePiece::kFirstNonAscii) {
      if (refusedAscii(bytes[i], rules)) {
        appendEscape(name, bytes[i]);
      } else {
        append(name, utf8 + i, 1);
      }
      ++i;
    } else {
      uint32_t value = 0;
      const int32_t length = utf8Character(bytes + i, value);
      if (length == 0) {
        appendEscape(name, bytes[i++]);
      } else {
        append(name, utf8 + i, length, columnsOf(value));
        i += length;
      }
    }
    if (name.length > kLongestHostName) return TreeName();
  }
  standIn(name);
  return name.length > kLongestHostName ? TreeName() : name;
}

TreeName withSuffix(const TreeName& name, int32_t n) { return suffixed(name, n); }

}  // namespace d88
