// Code page 932 decodes the same on every host: the table built into the programs.
#include "shift_jis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The UTF-8 text of the character at the start of bytes, or "undefined"; the bytes it took.
std::string decoded(const std::string& bytes, int32_t& taken) {
  char utf8[host::kLongestUtf8Character];
  int32_t length = 0;
  taken = host::decodeShiftJis(reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int32_t>(bytes.size()), utf8, length);
  return taken == 0 ? "undefined" : std::string(utf8, static_cast<size_t>(length));
}

TEST(ShiftJis, DecodesThePublishedMappingOfCodePage932) {
  struct Case {
    const char* bytes;
    const char* text;
    int32_t taken;
  };
  const Case cases[] = {
      {"\x82\xA0", "あ", 2},
      {"\x83\x5C", "ソ", 2},             // a trail byte that is a backslash in ASCII
      {"\x81\x40", "\u3000", 2},          // the ideographic space, first of the table
      {"\x81\x60", "\uFF5E", 2},          // the wave dash as code page 932 has it
      {"\x87\x90", "\u2252", 2},          // a row-13 extension
      {"\xEA\xA4", "熙", 2},              // the last JIS X 0208 character
      {"\xFA\x40", "\u2170", 2},          // an extension of the 0xFA rows
      {"\xFC\x4B", "\u9ED1", 2},          // the last character of the table
      {"\xB1", "ｱ", 1},                   // half-width katakana
      {"\xA1", "\uFF61", 1},
      {"\xDF", "\uFF9F", 1},
      {"\x80", "undefined", 0},           // single bytes the table leaves undefined
      {"\xA0", "undefined", 0},
      {"\xFD", "undefined", 0},
      {"\xFF", "undefined", 0},
      {"\xF0\x40", "undefined", 0},       // the user-defined area
      {"\x81\x7F", "undefined", 0},       // a trail byte no character has
      {"\x81\x3F", "undefined", 0},       // below the trail bytes
      {"\x88\xFD", "undefined", 0},       // above them, where the next row starts with 院
      {"\x85\x40", "undefined", 0},       // a row the code page leaves empty
      {"\x82", "undefined", 0},           // a lead byte at the end of the name
  };
  for (const Case& c : cases) {
    int32_t taken = -1;
    EXPECT_EQ(decoded(c.bytes, taken), c.text) << c.bytes;
    EXPECT_EQ(taken, c.taken) << c.bytes;
  }
}

}  // namespace
