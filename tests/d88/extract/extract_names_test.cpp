// The names d88 extract writes, and the patterns that select them: the same on every host.
#include <gtest/gtest.h>

#include <string>

#include "extract_options.h"
#include "name_pattern.h"
#include "written_name.h"

namespace {

using d88::HostRules;

// The result is copied into a std::string while the value that writtenName returned still lives,
// so a caller's EXPECT_EQ compares characters and not pointers. The name passes through c_str(),
// so a row cannot hold a zero byte inside its name.
std::string written(const std::string& hostName, bool raw, HostRules rules) {
  return d88::writtenName(hostName.c_str(), raw, rules).text;
}

// Every row is checked under both host rules. Three kinds of change are pinned: a byte that cannot
// stand becomes "%" and two hex digits, a final dot gets "_" after it, and a device name gets "_"
// before it. The percent sign is itself escaped, "100%" to "100%25", so that an escaped name
// cannot be mistaken for a name that held those characters.
TEST(WrittenName, IsDecodedSafeAndVisible) {
  struct Case {
    // The name's bytes as the disk holds them. Where a letter that is also a hex digit follows an
    // escape, the literal is split, as in "\x1B" "B", because a hex escape takes in every hex
    // digit after it.
    const char* hostName;
    const char* posix;
    const char* windows;
  };
  // "." gains "_" on both sides and gives "_._", while "..." gains only the one at its end. A
  // device name is judged by what stands before the dot and without regard to case, so "con.txt"
  // is changed but "CONSOLE" and "COM0" are not, and this holds under the POSIX rules too.
  const Case cases[] = {
      {"README", "README", "README"},
      {"\x83\x66\x81\x5B\x83\x5E", "データ", "データ"},
      {"\x83\x5C\x83\x74\x83\x67", "ソフト", "ソフト"},  // 0x5C inside a character stays
      {"\xB1\xB2", "ｱｲ", "ｱｲ"},
      {"A/B", "A%2FB", "A%2FB"},
      {"100%", "100%25", "100%25"},
      {"A\x01\x1B" "B", "A%01%1BB", "A%01%1BB"},
      {"DEL\x7F", "DEL%7F", "DEL%7F"},
      {"\x80\xFD\xA0", "%80%FD%A0", "%80%FD%A0"},  // bytes the code page leaves undefined
      {"\xF0\x40", "%F0@", "%F0@"},                // the user-defined area
      {"A\x82", "A%82", "A%82"},                   // a lead byte at the end
      {"A\\B", "A\\B", "A%5CB"},
      {"C:*?\"<>|", "C:*?\"<>|", "C%3A%2A%3F%22%3C%3E%7C"},
      {"", "_", "_"},
      {".", "_._", "_._"},
      {"..", "_.._", "_.._"},
      {"...", "..._", "..._"},
      {"END.", "END._", "END._"},
      {".HIDDEN", ".HIDDEN", ".HIDDEN"},
      {"CON", "_CON", "_CON"},
      {"con.txt", "_con.txt", "_con.txt"},
      {"Com1", "_Com1", "_Com1"},
      {"LPT9.X", "_LPT9.X", "_LPT9.X"},
      {"COM0", "COM0", "COM0"},
      {"CONSOLE", "CONSOLE", "CONSOLE"},
      {"CONIN$", "_CONIN$", "_CONIN$"},
      {"conout$", "_conout$", "_conout$"},
      {"A_B", "A_B", "A_B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.hostName, false, HostRules::Posix), c.posix) << c.hostName;
    EXPECT_EQ(written(c.hostName, false, HostRules::Windows), c.windows) << c.hostName;
  }
}

TEST(WrittenName, RawNamesKeepTheBytesWhereTheHostTakesThem) {
  const std::string data = "\x83\x66\x81\x5B\x83\x5E";
  EXPECT_EQ(written(data, true, HostRules::Posix), data);
  // Each byte is judged alone here: 0x83 and 0x81 become "%83" and "%81", while 0x66, 0x5B and
  // 0x5E are plain "f", "[" and "^" and stay.
  EXPECT_EQ(written(data, true, HostRules::Windows), "%83f%81[%83^");
  // Raw does not mean unchanged: the separator, control bytes and the percent sign are escaped
  // even where other bytes pass.
  EXPECT_EQ(written("A/\x01%", true, HostRules::Posix), "A%2F%01%25");
  EXPECT_EQ(written("NUL", true, HostRules::Posix), "_NUL");
}

TEST(WrittenName, TheLongestNameTakesASuffix) {
  // Eight bytes that each become three: the longest written name, then a suffix.
  const d88::WrittenName longest =
      d88::writtenName("\x01\x02\x03\x04\x05\x06\x07.", false, HostRules::Windows);
  // Seven control bytes of three characters make 21, and the dot with the underscore put after it
  // makes 23.
  EXPECT_STREQ(longest.text, "%01%02%03%04%05%06%07._");
  EXPECT_STREQ(d88::withSuffix(longest, 4096).text,
               "%01%02%03%04%05%06%07._"
               "_4096");
  EXPECT_STREQ(d88::withSuffix(d88::writtenName("README", false, HostRules::Posix), 2).text,
               "README_2");
}

// Patterns must cover the whole name: "READ?" does not match "README", because one character is
// left over.
TEST(NamePattern, MatchesCharactersNotBytes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // The long row of "a*" has no "b" to find in 32 letters; a matcher that tried every way to share
  // them out among the stars would take very long to answer no. In "[]]" the bracket right after
  // the opening one is a member of the set, not its end.
  const Case cases[] = {
      {"*", "README", true},
      {"*", "", true},
      {"READ*", "README", true},
      {"*ME", "README", true},
      {"*E*E*", "README", true},
      {"*X*", "README", false},
      {"READM?", "README", true},
      {"READ?", "README", false},
      {"???", "データ", true},  // one "?" for each Japanese character
      {"??", "データ", false},
      {"デ*", "データ", true},
      {"[RS]*", "SHORT", true},
      {"[!RS]*", "SHORT", false},
      {"[^RS]*", "LONG", true},
      {"[A-C]*", "BYTES", true},
      {"[A-C]*", "README", false},
      {"[ア-ン]*", "ソフト", true},
      {"[]]", "]", true},
      {"[", "[", true},  // a "[" that opens no set stands for itself
      {"[ab", "[ab", true},
      {"\\*", "*", true},
      {"\\*", "A", false},
      {"a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"README", "readme", false},
      // After a "*", "?" and sets take whole characters, never part of one.
      {"*??", "デ", false},
      {"*?", "デ", true},
      {"*[ア-ン]", "ソ", true},
      {"*[!ア-ン]", "ソ", false},
      {"*?ト", "ソフト", true},
  };
  for (const Case& c : cases) {
    // The third argument is left out, so this also pins that case counts by default: "README" does
    // not match "readme".
    EXPECT_EQ(d88::extract::matchesPattern(c.pattern, c.name), c.matches)
        << c.pattern << " " << c.name;
  }
}

TEST(NamePattern, IgnoringCaseMatchesLettersOfEitherCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;          // ignoring case
    bool matchesAsItIs;  // minding it
  };
  // A negated set turns the effect round: for "BYTES", "[!a-c]*" fails when case is ignored, since
  // B then belongs to the set, and matches when case counts.
  const Case cases[] = {
      {"readme", "README", true, false},   {"ReAd*", "README", true, false},
      {"[a-c]*", "BYTES", true, false},    {"[!a-c]*", "BYTES", false, true},
      {"ＲＥＡＤ", "ｒｅａｄ", true, false},  // full-width letters
      {"データ", "データ", true, true},    {"r?adme", "README", true, false},
      {"x*", "README", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d88::extract::matchesPattern(c.pattern, c.name, true), c.matches)
        << c.pattern << " " << c.name;
    EXPECT_EQ(d88::extract::matchesPattern(c.pattern, c.name, false), c.matchesAsItIs)
        << c.pattern << " " << c.name;
  }
}

// The arguments as a mutable vector, the verb first.
struct Arguments {
  explicit Arguments(std::initializer_list<const char*> list) {
    for (const char* argument : list) text.emplace_back(argument);
    // Pointers are taken only once all the strings are in place, since a vector that grows moves
    // its strings and would leave earlier pointers dangling.
    for (std::string& argument : text) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
  }
  d88::extract::ExtractOptions parse() {
    // The count leaves out the closing null pointer, as argc does for main.
    return d88::extract::parseExtractOptions(static_cast<int>(pointers.size()) - 1,
                                             pointers.data());
  }
  std::vector<std::string> text;
  // These lead into the strings of the object they were made in. A copy of Arguments keeps the
  // same pointers, so the original has to live as long as the copy is used.
  std::vector<char*> pointers;
};

TEST(ExtractOptions, TakeValuesInEveryGnuForm) {
  for (auto arguments : {Arguments{"extract", "-C", "out", "x.d88"},
                         Arguments{"extract", "-Cout", "x.d88"},
                         Arguments{"extract", "x.d88", "--directory=out"},
                         Arguments{"extract", "--directory", "out", "x.d88"}}) {
    const d88::extract::ExtractOptions options = arguments.parse();
    ASSERT_EQ(options.error, nullptr) << arguments.text[1];
    EXPECT_STREQ(options.directory, "out");
    EXPECT_STREQ(options.image, "x.d88");
    EXPECT_EQ(options.patternCount, 0);
  }
  // The first plain argument is the image and later ones are patterns. After "--" even "--flat" is
  // a pattern, which is why flat must stay false below.
  Arguments combined{"extract", "-qo", "--disk=1,3", "x.d88", "A*", "--", "-B", "--flat"};
  const d88::extract::ExtractOptions options = combined.parse();
  ASSERT_EQ(options.error, nullptr);
  EXPECT_TRUE(options.quiet && options.overwrite && !options.flat);
  // Disks 1 and 3 set bits 1 and 3, which is binary 1010.
  EXPECT_EQ(options.disks.to_ulong(), 0b1010u);
  ASSERT_EQ(options.patternCount, 3);
  EXPECT_STREQ(options.patterns[0], "A*");
  EXPECT_STREQ(options.patterns[1], "-B");
  EXPECT_STREQ(options.patterns[2], "--flat");
}

TEST(ExtractOptions, RefuseWhatCannotBeUsed) {
  struct Case {
    Arguments arguments;
    const char* error;
  };
  // Disk numbers end at 63, so 64 is refused, and so is the empty number after a trailing comma.
  // "--fla" shows that a long option cannot be shortened, even where only one option could be
  // meant.
  Case cases[] = {
      {Arguments{"extract"}, "no image given"},
      {Arguments{"extract", "-x", "a.d88"}, "unknown option"},
      {Arguments{"extract", "--flatten", "a.d88"}, "unknown option"},
      // A long option is its whole name, never a prefix of a longer word.
      {Arguments{"extract", "--directoryfoo", "a.d88"}, "unknown option"},
      {Arguments{"extract", "--directoryfoo=out", "a.d88"}, "unknown option"},
      {Arguments{"extract", "--fla", "a.d88"}, "unknown option"},
      {Arguments{"extract", "a.d88", "-C"}, "option needs a value"},
      {Arguments{"extract", "--directory=", "a.d88"}, "empty folder name"},
      {Arguments{"extract", "--disk=64", "a.d88"}, "invalid disk list"},
      {Arguments{"extract", "--disk=1,", "a.d88"}, "invalid disk list"},
      {Arguments{"extract", "--disk=x", "a.d88"}, "invalid disk list"},
      {Arguments{"extract", "-o", "-n", "a.d88"},
       "--overwrite and --skip-existing exclude each other"},
      {Arguments{"extract", "-l", "-p", "a.d88"}, "--list and --stdout exclude each other"},
  };
  for (Case& c : cases) {
    const d88::extract::ExtractOptions options = c.arguments.parse();
    // A null error means the arguments were accepted, and the test ends there instead of comparing
    // text that does not exist.
    ASSERT_NE(options.error, nullptr) << c.error;
    EXPECT_STREQ(options.error, c.error);
  }
}

}  // namespace
