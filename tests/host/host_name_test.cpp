// Which host names are written, under the rules of POSIX systems and of Windows.
#include "host_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::isPosixHostFileName;
using host::isWindowsHostFileName;

bool singleByteCodePage(unsigned char) { return false; }
// Code page 932 (Shift_JIS): the first bytes of its double-byte characters.
bool shiftJis(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

struct NameCase {
  const char* name;
  bool posix;
  bool windows;          // single-byte code page
  bool windowsJapanese;  // code page 932
};

TEST(HostName, NamesThatLeadNowhereButToAFileHere) {
  const NameCase cases[] = {
      {"README", true, true, true},
      {"", false, false, false},
      {".", false, false, false},
      {"..", false, false, false},
      {"...", true, false, false},  // ends in a dot
      {"A/B", false, false, false},
      {"/", false, false, false},
      {"A\\B", true, false, false},
      {"C:X", true, false, false},
      {"END.", true, false, false},
      {".HIDDEN", true, true, true},
      {"CON", true, false, false},
      {"con", true, false, false},
      {"Nul.txt", true, false, false},
      {"AUX.A.B", true, false, false},
      {"PRN", true, false, false},
      {"COM1", true, false, false},
      {"lpt9.x", true, false, false},
      {"COM0", true, true, true},
      {"COM10", true, true, true},
      {"CONSOLE", true, true, true},
      {"XCON", true, true, true},
      {"CONIN$", true, false, false},
      {"conout$.x", true, false, false},
      {"CONIN", true, true, true},
      // ソフト: its first character's second byte is 0x5C, a backslash only in a single-byte
      // code page.
      {"\x83\x5C\x83\x74\x83\x67", true, false, true},
      {"\x83\x66\x81\x5B\x83\x5E", true, true, true},  // データ
      // A lead byte with nothing after it: dropped, and then the dot before it.
      {"A\x83", true, true, false},
      {"AB.\x89", true, true, false},
      {"\x83:", true, false, false},  // ':' can never be a second byte: it stands alone
      {"A*", true, false, false},
      {"?", true, false, false},
      {"\"Q\"", true, false, false},
      {"<>", true, false, false},
      {"\x1B[2J", true, false, false},  // a control byte
      {"A\x7F", true, true, true},      // DEL is a name byte there
      {"\x83|", true, false, true},      // '|' as the second byte of a double-byte character
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(host::isPosixHostFileName(c.name), c.posix) << '"' << c.name << '"';
    EXPECT_EQ(host::isWindowsHostFileName(c.name, singleByteCodePage), c.windows)
        << '"' << c.name << '"';
    EXPECT_EQ(host::isWindowsHostFileName(c.name, shiftJis), c.windowsJapanese)
        << '"' << c.name << '"';
  }
}

}  // namespace
