#include "shift_jis.h"

#include "code_page_932_table.h"

namespace host {

namespace {

constexpr unsigned char kFirstKatakanaByte = 0xA1;  // half-width katakana, one byte each
constexpr unsigned char kLastKatakanaByte = 0xDF;
constexpr uint16_t kFirstKatakana = 0xFF61;  // U+FF61 HALFWIDTH IDEOGRAPHIC FULL STOP

// The lead bytes of double-byte characters, and the row of the table each one has.
constexpr unsigned char kFirstLeadBytes = 0x81, kLastOfFirstLeadBytes = 0x9F;
constexpr unsigned char kSecondLeadBytes = 0xE0, kLastOfSecondLeadBytes = 0xFC;
constexpr int32_t kNoRow = -1;

int32_t rowOfLead(unsigned char byte) {
  if (byte >= kFirstLeadBytes && byte <= kLastOfFirstLeadBytes) return byte - kFirstLeadBytes;
  if (byte >= kSecondLeadBytes && byte <= kLastOfSecondLeadBytes) {
    return byte - kSecondLeadBytes + (kLastOfFirstLeadBytes - kFirstLeadBytes + 1);
  }
  return kNoRow;
}

// A code unit of the Basic Multilingual Plane, which every character of the code page is, in
// UTF-8: two or three bytes, as none of them is ASCII.
int32_t encodeUtf8(uint16_t unit, char (&utf8)[kLongestUtf8Character]) {
  if (unit < 0x800) {
    utf8[0] = static_cast<char>(0xC0 | (unit >> 6));
    utf8[1] = static_cast<char>(0x80 | (unit & 0x3F));
    return 2;
  }
  utf8[0] = static_cast<char>(0xE0 | (unit >> 12));
  utf8[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
  utf8[2] = static_cast<char>(0x80 | (unit & 0x3F));
  return 3;
}

}  // namespace

int32_t decodeShiftJis(const unsigned char* bytes, int32_t available,
                       char (&utf8)[kLongestUtf8Character], int32_t& utf8Length) {
  const unsigned char first = bytes[0];
  if (first >= kFirstKatakanaByte && first <= kLastKatakanaByte) {
    utf8Length = encodeUtf8(static_cast<uint16_t>(kFirstKatakana + (first - kFirstKatakanaByte)),
                            utf8);
    return 1;
  }
  const int32_t row = rowOfLead(first);
  if (row == kNoRow || available < 2) return 0;
  const unsigned char trail = bytes[1];
  if (trail < kFirstTrailByte || trail > kLastTrailByte) return 0;
  const uint16_t unit = kCodePage932DoubleBytes[row][trail - kFirstTrailByte];
  if (unit == 0) return 0;
  utf8Length = encodeUtf8(unit, utf8);
  return 2;
}

}  // namespace host
