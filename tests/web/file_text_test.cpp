// A file's text as the page shows it: code page 932 decoded, every line end one, every other
// control byte and every byte that does not decode shown as the programs show names.
#include "file_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void append(const unsigned char* text, int32_t count, void* context) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(text),
                                             static_cast<size_t>(count));
}

std::string textOf(const std::string& bytes) {
  std::string text;
  web::fileText(reinterpret_cast<const unsigned char*>(bytes.data()),
                static_cast<int32_t>(bytes.size()), append, &text);
  return text;
}

TEST(FileText, ShowsWhatAPersonReads) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"10 PRINT\r\n20 END\r\n", "10 PRINT\n20 END\n"},
      {"a\rb\nc\r\rd\n\re", "a\nb\nc\n\nd\n\ne"},
      {"\x83\x66\x81\x5B\x83\x5E", "データ"},
      {"\xB1\xB2", "ｱｲ"},  // single-byte katakana
      {"tab\there\x1A\x7F", "tab\\x09here\\x1A\\x7F"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x80\xA0\xFD", "\\x80\\xA0\\xFD"},  // bytes of no character
      {"lead at the end\x83", "lead at the end\\x83"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(textOf(c.bytes), c.text) << c.text;
}

TEST(FileText, ALongFileComesWhole) {
  std::string bytes;
  for (int k = 0; k < 5000; ++k) bytes += "line\r\n";
  std::string expected;
  for (int k = 0; k < 5000; ++k) expected += "line\n";
  EXPECT_EQ(textOf(bytes), expected);
}

}  // namespace
