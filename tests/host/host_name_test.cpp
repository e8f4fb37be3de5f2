// Which host names are written, under the rules of POSIX systems and of Windows.
#include "host_name.h"
#include "name_comparison.h"
#include "platform_probe.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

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
  bool windows;          // code page 1252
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
      // Superscript digits, which code page 1252 has and 932 reads as half-width katakana.
      {"COM\xB9", true, false, true},
      {"lpt\xB2.txt", true, false, true},
      {"COM\xB3", true, false, true},
      {"COM\xB4", true, true, true},  // an accent
      {"LPT\xB9\xB9", true, true, true},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(host::isPosixHostFileName(c.name), c.posix) << '"' << c.name << '"';
    EXPECT_EQ(host::isWindowsHostFileName(c.name, singleByteCodePage, host::kWesternSuperscripts),
              c.windows)
        << '"' << c.name << '"';
    EXPECT_EQ(host::isWindowsHostFileName(c.name, shiftJis), c.windowsJapanese)
        << '"' << c.name << '"';
  }
}

// The device names with superscript digits in the UTF-8 names d88 extract writes, on every host,
// and in the active code page where the tests run on Windows.
TEST(HostName, SuperscriptDigitsNameDevicesToo) {
  const struct {
    const char* name;
    bool device;
  } cases[] = {
      {"COM\xC2\xB9", true},      {"com\xC2\xB2.bas", true}, {"LPT\xC2\xB3", true},
      {"LPT\xC2\xB9", true},      {"COM\xC2\xB4", false},    {"COM\xB9", false},
      {"COM\xC2\xB9\xC2\xB9", false}, {"COM1", true},            {"COMX", false},
  };
  for (const auto& c : cases) EXPECT_EQ(host::isReservedDeviceName(c.name), c.device) << c.name;
#ifdef _WIN32
  // As the system reads the bytes of its code page: B9 is ¹ in code page 1252, ｹ in 932.
  const bool western = ::GetACP() == 1252;
  EXPECT_EQ(host::isHostFileName("COM\xB9"), !western);
  EXPECT_EQ(host::isHostFileName("LPT\xB3.TXT"), !western);
  EXPECT_TRUE(host::isHostFileName("COM\xB4"));
#endif
}

// Names that differ only in letter case are one file on Windows, as its file systems fold case:
// beyond ASCII too. On POSIX systems every byte counts.
TEST(HostName, NamesAreOneFileAsTheSystemTellsThem) {
  const struct {
    const char* a;
    const char* b;
    bool oneOnWindows;
  } cases[] = {
      {"README", "readme", true},
      {"\xEF\xBD\x81", "\xEF\xBC\xA1", true},  // ａ Ａ, full-width
      {"\xC3\xA9", "\xC3\x89", true},          // é É
      {"\xCE\xB1", "\xCE\x91", true},          // α Α
      {"\xD0\xB4", "\xD0\x94", true},          // д Д
      {"\xE2\x85\xB0", "\xE2\x85\xA0", true},  // ⅰ Ⅰ
      {"A", "B", false},
      {"A_2", "a_2", true},
      {"\xEF\xBD\x81", "a", false},           // full-width and plain are two
      {"AB", "A", false},
  };
  for (const auto& c : cases) {
    const bool one = host::namesOneFile(c.a, c.b);
    EXPECT_EQ(one, support::kPosix ? std::string(c.a) == c.b : c.oneOnWindows) << c.a << " " << c.b;
  }
}

}  // namespace
