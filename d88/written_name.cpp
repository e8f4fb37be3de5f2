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

// Each byte takes a column on a terminal, unless columns says otherwise.
void append(WrittenName& name, const char* bytes, int32_t count, int32_t columns = -1) {
  std::memcpy(name.text + name.length, bytes, static_cast<size_t>(count));
  name.length += count;
  name.columns += columns < 0 ? count : columns;
  name.text[name.length] = '\0';
}

void appendEscape(WrittenName& name, unsigned char byte) {
  char escape[4];
  std::snprintf(escape, sizeof escape, "%c%02X", kEscape, byte);
  append(name, escape, 3);
}

bool refusedAscii(unsigned char byte, HostRules rules) {
  if (host::isControlByte(byte) || std::strchr(kAlwaysRefused, byte) != nullptr) return true;
  return rules == HostRules::Windows && std::strchr(kRefusedOnWindows, byte) != nullptr;
}

// Names that mean a folder or a device rather than a file of their own.
bool meansSomethingElse(const WrittenName& name) {
  return name.length == 0 || std::strcmp(name.text, ".") == 0 ||
         std::strcmp(name.text, "..") == 0 || host::isReservedDeviceName(name.text);
}

}  // namespace

WrittenName writtenName(const char* hostName, bool rawBytes, HostRules rules) {
  WrittenName name;
  const auto size = static_cast<int32_t>(std::strlen(hostName));
  forEachNamePiece(hostName, size, !rawBytes, [&](const NamePiece& piece) {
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

  if (meansSomethingElse(name)) {
    std::memmove(name.text + 1, name.text, static_cast<size_t>(name.length) + 1);
    name.text[0] = kStandIn;
    ++name.length;
    ++name.columns;
  }
  // Windows drops a dot at the end of a name, which would make it another file's name.
  if (name.text[name.length - 1] == kDot) append(name, &kStandIn, 1);
  return name;
}

WrittenName withSuffix(const WrittenName& name, int32_t n) {
  WrittenName suffixed = name;
  char suffix[12];
  const int count = std::snprintf(suffix, sizeof suffix, "%c%d", kStandIn, n);
  append(suffixed, suffix, count);
  return suffixed;
}

}  // namespace d88
