#include "name_pattern.h"

#include <cstdint>

namespace d88::extract {

namespace {

constexpr char kAnyRun = '*';
constexpr char kAnyOne = '?';
constexpr char kSetStart = '[';
constexpr char kSetEnd = ']';
constexpr char kRange = '-';
constexpr char kLiteral = '\\';
constexpr uint32_t kCaseDistance = 'a' - 'A';
constexpr uint32_t kFullWidthA = 0xFF21;  // Ａ
constexpr uint32_t kFullWidthZ = 0xFF3A;
constexpr uint32_t kFullWidthCaseDistance = 0x20;

// The other letter case of a Latin letter, full-width ones too; any other character itself.
uint32_t otherCase(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + kCaseDistance;
  if (c >= 'a' && c <= 'z') return c - kCaseDistance;
  if (c >= kFullWidthA && c <= kFullWidthZ) return c + kFullWidthCaseDistance;
  if (c >= kFullWidthA + kFullWidthCaseDistance && c <= kFullWidthZ + kFullWidthCaseDistance) {
    return c - kFullWidthCaseDistance;
  }
  return c;
}

// The code point of the UTF-8 character at text, and how many bytes it takes; a byte that
// starts no well-formed character stands for itself.
uint32_t nextCharacter(const char* text, int32_t& length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const unsigned char first = bytes[0];
  int32_t following = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
  uint32_t code = following == 0 ? first : first & (0x3F >> following);
  for (int32_t k = 1; k <= following; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) {
      length = 1;
      return first;
    }
    code = (code << 6) | (bytes[k] & 0x3F);
  }
  length = following + 1;
  return code;
}

// Whether the set at pattern (just after its "[") holds character, or other, the same character
// in its other case where case is ignored; set to just after its "]". A set without its "]" is
// no set: false, and end stays none.
bool inSet(const char* pattern, uint32_t character, uint32_t other, const char*& end) {
  end = nullptr;
  const char* p = pattern;
  const bool negated = *p == '!' || *p == '^';
  if (negated) ++p;
  bool found = false;
  bool first = true;
  while (*p != '\0' && (*p != kSetEnd || first)) {
    first = false;
    if (*p == kLiteral && p[1] != '\0') ++p;
    int32_t length = 0;
    const uint32_t low = nextCharacter(p, length);
    p += length;
    uint32_t high = low;
    if (*p == kRange && p[1] != kSetEnd && p[1] != '\0') {
      ++p;
      if (*p == kLiteral && p[1] != '\0') ++p;
      high = nextCharacter(p, length);
      p += length;
    }
    if ((character >= low && character <= high) || (other >= low && other <= high)) found = true;
  }
  if (*p != kSetEnd) return false;
  end = p + 1;
  return found != negated;
}

}  // namespace

bool matchesPattern(const char* pattern, const char* name, bool ignoreCase) {
  // The last "*" met and where in the name it stood: on a mismatch, it takes one more
  // character and the rest is tried again. Linear backtracking, never exponential.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  const char* p = pattern;
  const char* n = name;
  while (*n != '\0') {
    int32_t length = 0;
    const uint32_t character = nextCharacter(n, length);
    if (*p == kAnyRun) {
      starPattern = ++p;
      starName = n;
      continue;
    }
    bool matched = false;
    const char* after = p;
    if (*p == kAnyOne) {
      matched = true;
      after = p + 1;
    } else if (*p == kSetStart &&
               inSet(p + 1, character, ignoreCase ? otherCase(character) : character, after)) {
      matched = true;
    } else if (*p != '\0' && (*p != kSetStart || after == nullptr)) {
      // A literal character, or a "[" that opens no set.
      const char* literal = *p == kLiteral && p[1] != '\0' ? p + 1 : p;
      int32_t patternLength = 0;
      const uint32_t wanted = nextCharacter(literal, patternLength);
      matched = wanted == character || (ignoreCase && otherCase(wanted) == character);
      after = literal + patternLength;
    }
    if (matched) {
      p = after;
      n += length;
      continue;
    }
    if (starPattern == nullptr) return false;
    int32_t skipped = 0;
    nextCharacter(starName, skipped);
    starName += skipped;
    n = starName;
    p = starPattern;
  }
  while (*p == kAnyRun) ++p;
  return *p == '\0';
}

}  // namespace d88::extract
