/*
 * Decodes one code page 932 character to UTF-8 through the C library's iconv. The first byte
 * decides whether one or two bytes go to the single shared converter, which is reset after each
 * conversion so that no state carries over into the next call.
 */
#include <iconv.h>
#include <langinfo.h>

#include <cstring>

#include "shift_jis.h"

namespace tool {

namespace {


// The converter, opened once; none where the C library knows no code page 932.
iconv_t converter() {
  // A failed opening is kept as well, so later decodes return 0 without trying again.
  static const iconv_t opened = [] {
    iconv_t cd = ::iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = ::iconv_open("UTF-8", "SHIFT_JIS");
    return cd;
  }();
  return opened;
}

bool isLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Whether the converter turns exactly these bytes into one character.
bool convert(const unsigned char* bytes, size_t count, char (&utf8)[kLongestUtf8Character],
             int32_t& utf8Length) {
  const iconv_t cd = converter();
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char input[2];
  std::memcpy(input, bytes, count);
  char* in = input;
  size_t inLeft = count;
  char* out = utf8;
  size_t outLeft = sizeof utf8;
  // A broken pair makes iconv fail; the other two tests refuse leftover input and empty output.
  const bool converted = ::iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) &&
                         inLeft == 0 && out != utf8;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  utf8Length = static_cast<int32_t>(out - utf8);
  return converted;
}

}  // namespace

int32_t decodeShiftJis(const unsigned char* bytes, int32_t available,
                       char (&utf8)[kLongestUtf8Character], int32_t& utf8Length) {
  // 0x83 0x41 is taken as two bytes, 0xB1 (half-width katakana) as one.
  const int32_t count = isLeadByte(bytes[0]) ? 2 : 1;
  if (count > available) return 0;
  return convert(bytes, static_cast<size_t>(count), utf8, utf8Length) ? count : 0;
}

bool localeIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace tool
