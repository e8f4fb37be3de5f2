// d88 extract as a user runs it: where the files go, under which names, what is never lost or
// replaced, and what selects them, end to end in fresh folders.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "file_system_builder.h"
#include "platform_probe.h"
#include "tool_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using support::concat;
using support::FileSystemDisk;
using support::pattern;
using support::ProcessResult;
using support::textLines;

using Tree = std::map<std::string, Bytes>;

Bytes text(const std::string& s) { return support::textBytes(s); }

Bytes sample() {
  const std::string bytes = support::readWholeFile(support::nativePath(SAMPLE_IMAGE_PATH));
  return Bytes(bytes.begin(), bytes.end());
}

Bytes diskOf(const std::vector<std::string>& names) { return support::diskOfNamedFiles(names); }

// A file whose fourth sector is missing (763 of its 2,000 bytes can be read), and one whose
// first sector is.
Bytes damagedDisk() {
  return FileSystemDisk()
      .file({"LONG", 0, pattern(2000, 1)})
      .file({"GONE", 2, text("gone")})
      .removeSector(4, 4)
      .removeSector(5, 1)
      .build();
}

#ifndef _WIN32
// The bytes of the file at a relative path below top, taken one folder at a time through
// descriptors, so that the path may be longer than the system takes whole; with remove, the
// file and its folders are removed on the way back. None when something is missing.
bool fileAlong(const fs::path& top, const std::vector<std::string>& folders, const char* name,
               std::string& bytes, bool remove) {
  int at = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
  std::vector<int> opened = {at};
  for (const std::string& folder : folders) {
    at = ::openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (at < 0) return false;
    opened.push_back(at);
  }
  const int file = ::openat(at, name, O_RDONLY);
  if (file < 0) return false;
  char buffer[256];
  for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  ::close(file);
  if (remove) ::unlinkat(at, name, 0);
  for (size_t k = folders.size(); k > 0; --k) {
    ::close(opened[k]);
    if (remove) ::unlinkat(opened[k - 1], folders[k - 1].c_str(), AT_REMOVEDIR);
  }
  ::close(opened[0]);
  return true;
}
#endif

class ExtractTest : public support::ToolRunTest {
 protected:
  // Runs d88 extract with the arguments, then the image, in the working directory.
  ProcessResult d88Extract(const Bytes& image, const std::vector<std::string>& arguments = {},
                           support::ProcessOptions options = {}) {
    std::vector<std::string> all = {"extract"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back(imagePath(image));
    return runD88(all, options);
  }

  // Every file under the working directory by its path there as UTF-8 with "/" between the
  // folders; anything but a regular file or a folder is named with a mark of its kind.
  Tree tree() const {
    Tree files;
    for (const auto& entry : fs::recursive_directory_iterator(work.path())) {
      const std::string name = fs::relative(entry.path(), work.path()).generic_u8string();
      if (entry.is_symlink()) {
        files[name + " (link)"] = {};
      } else if (entry.is_regular_file()) {
        files[name] = contentsOf(entry.path());
      } else if (!entry.is_directory()) {
        files[name + " (not a regular file)"] = {};
      }
    }
    return files;
  }

  // Lines as d88 extract says them on standard error about the image: "d88: IMAGE: " first.
  std::string said(const std::string& lines) {
    const std::string prefix = "d88: " + (images / "image.d88") + ": ";
    std::string all;
    for (size_t start = 0; start < lines.size();) {
      const size_t end = lines.find('\n', start);
      all += prefix + lines.substr(start, end - start + 1);
      start = end + 1;
    }
    return textLines(all);
  }

  void writeWorkFile(const std::string& relative, const std::string& contents) {
    const fs::path path = work.path() / fs::u8path(relative);
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(support::writeFile(path.string(), text(contents)));
  }
};

// Every help text of both programs fits a terminal of 80 columns, with room for its cursor.
TEST_F(ExtractTest, EveryHelpTextOfBothProgramsFitsIn79Columns) {
  constexpr size_t kMostColumns = 79;
  std::vector<std::pair<std::string, std::string>> texts;
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"help"}, {"extract", "--help"}, {"x", "-h"}, {"info", "--help"},
           {"help", "info"}, {"extract"}, {"info"}, {"nonsense"}}) {
    const ProcessResult result = runD88(arguments);
    std::string what = "d88";
    for (const std::string& argument : arguments) what += " " + argument;
    texts.emplace_back(what, result.standardOutput + result.standardError);
  }
  // d88extract's usage names the program as it was started: by its name, as from PATH.
  const ProcessResult usage = support::runProcess(support::kToolPath, {"d88extract"});
  texts.emplace_back("d88extract", usage.standardOutput + usage.standardError);
  // Columns by characters: a byte that continues a UTF-8 sequence takes none.
  const auto columnsOf = [](const std::string& line) {
    return static_cast<size_t>(std::count_if(line.begin(), line.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r';
    }));
  };
  for (const auto& [what, text] : texts) {
    EXPECT_FALSE(text.empty()) << what;
    for (size_t start = 0; start < text.size();) {
      const size_t end = std::min(text.find('\n', start), text.size());
      const std::string line = text.substr(start, end - start);
      EXPECT_LE(columnsOf(line), kMostColumns) << what << ": " << line;
      start = end + 1;
    }
  }
}

TEST_F(ExtractTest, TheSampleGoesIntoAFolderPerDiskWithTheContentsOfD88extract) {
  // d88extract's files first, by the Shift_JIS bytes of their names.
  ASSERT_NE(extract(sample()).exitStatus, 1);
  const std::map<std::string, Bytes> plain = workFiles();
  for (const auto& [name, bytes] : plain) fs::remove(work.path() / support::pathOfName(name));

  support::ProcessOptions options;
  options.environment.push_back({"LC_ALL", "C"});  // names are decoded whatever the locale
  const ProcessResult result = runD88({"extract", "-C", "out", imagePath(sample())}, options);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.standardOutput, textLines("disk00/README  45 bytes\n"
                                             "disk00/BYTES  4 bytes\n"
                                             "disk00/SHORT  256 bytes\n"
                                             "disk01/LONG  2816 bytes\n"
                                             "disk01/データ  22 bytes\n"
                                             "disk01/ソフト  35 bytes\n"
                                             "6 files, 3178 bytes into out\n"));
  const Tree files = tree();
  const std::map<std::string, std::string> written = {
      {"out/disk00/README", "README"},
      {"out/disk00/BYTES", "BYTES"},
      {"out/disk00/SHORT", "SHORT"},
      {"out/disk01/LONG", "LONG"},
      {"out/disk01/データ", "\x83\x66\x81\x5B\x83\x5E"},
      {"out/disk01/ソフト", "\x83\x5C\x83\x74\x83\x67"},
  };
  ASSERT_EQ(files.size(), written.size());
  for (const auto& [path, plainName] : written) {
    ASSERT_EQ(files.count(path), 1u) << path;
    // Where the host took d88extract's name (Windows may refuse ソフト), the bytes agree.
    if (plain.count(plainName) != 0) {
      EXPECT_EQ(files.at(path), plain.at(plainName)) << path;
    }
  }
}

TEST_F(ExtractTest, FoldersFollowTheDisksAndNothingIsLost) {
  const Bytes twoDisks = concat({diskOf({"README", "A"}), diskOf({"README", "B"})});
  // A disk size of 0: the scan finds the disk again and again, up to the 64th.
  Bytes sizeZero = diskOf({"TWO"});
  support::writeLe32(sizeZero, support::kDiskSizeOffset, 0);
  const Bytes repeated = concat({diskOf({"ONE"}), sizeZero});
  struct Case {
    const char* what;
    Bytes image;
    std::vector<std::string> arguments;
    Tree files;
    std::string output;
  };
  const Case cases[] = {
      {"two disks", twoDisks, {"-C", "out"},
       {{"out/disk00/README", text("README")}, {"out/disk00/A", text("A")},
        {"out/disk01/README", text("README")}, {"out/disk01/B", text("B")}},
       "disk00/README  6 bytes\ndisk00/A  1 byte\ndisk01/README  6 bytes\ndisk01/B  1 byte\n"
       "4 files, 14 bytes into out\n"},
      {"flat", twoDisks, {"--flat", "-C", "out"},
       {{"out/README", text("README")}, {"out/A", text("A")}, {"out/README_2", text("README")},
        {"out/B", text("B")}},
       "README  6 bytes\nA  1 byte\nREADME_2  6 bytes, renamed, README taken\nB  1 byte\n"
       "4 files, 14 bytes into out\n"},
      {"one disk selected", twoDisks, {"--disk=1", "-C", "out"},
       {{"out/disk01/README", text("README")}, {"out/disk01/B", text("B")}},
       "disk01/README  6 bytes\ndisk01/B  1 byte\n2 files, 7 bytes into out\n"},
      {"one disk", diskOf({"X", "X", "X"}), {"-C", "out"},
       {{"out/X", text("X")}, {"out/X_2", text("X")}, {"out/X_3", text("X")}},
       "X  1 byte\nX_2  1 byte, renamed, X taken\nX_3  1 byte, renamed, X taken\n"
       "3 files, 3 bytes into out\n"},
      {"the folder named after the image", diskOf({"X"}), {}, {{"image/X", text("X")}},
       "X  1 byte\n1 file, 1 byte into image\n"},
      {"a folder and its parents made", diskOf({"X"}), {"--directory=a/b/c"},
       {{"a/b/c/X", text("X")}}, "X  1 byte\n1 file, 1 byte into a/b/c\n"},
      {"escaped names", diskOf({"A/B", ".", "CON", "\x01X", "50%"}), {"-C", "out"},
       {{"out/A%2FB", text("A/B")}, {"out/_._", text(".")}, {"out/_CON", text("CON")},
        {"out/%01X", text("\x01X")}, {"out/50%25", text("50%")}},
       "A%2FB  3 bytes\n_._  1 byte\n_CON  3 bytes\n%01X  2 bytes\n50%25  3 bytes\n"
       "5 files, 12 bytes into out\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(work.path());
    fs::create_directories(work.path());
    const ProcessResult result = d88Extract(c.image, c.arguments);
    EXPECT_EQ(result.exitStatus, 0) << c.what << result.standardError;
    EXPECT_EQ(result.standardOutput, textLines(c.output)) << c.what;
    // Nothing is made outside the folder.
    EXPECT_EQ(tree(), c.files) << c.what;
  }

  fs::remove_all(work.path());
  fs::create_directories(work.path());
  const ProcessResult result = d88Extract(repeated, {"-C", "out"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput,
            textLines("disk00/ONE  3 bytes\n"
                      "disk01: no directory: blank or another file system\n"
                      "disk02 to disk63: the same disk as disk01, not written again\n"
                      "1 file, 3 bytes into out\n"));
  EXPECT_EQ(tree(), (Tree{{"out/disk00/ONE", text("ONE")}}));
  // A disk of size 0 alone is no plausible disk: the file is no image, and nothing is made.
  const ProcessResult first = d88Extract(sizeZero, {"-C", "first"});
  EXPECT_EQ(first.exitStatus, 1);
  EXPECT_EQ(first.standardOutput, "");
  const std::string image = imagePath(sizeZero);
  EXPECT_EQ(first.standardError,
            textLines("d88: " + image +
                      ": not a D88 image: its first disk header claims 0 bytes, fewer than its "
                      "own 688\n"));
  EXPECT_FALSE(fs::exists(work.path() / "first"));
  const ProcessResult chosen = d88Extract(repeated, {"--disk=1,5", "-C", "out"});
  EXPECT_EQ(chosen.standardOutput,
            textLines("disk01: no directory: blank or another file system\n"
                      "disk05: the same disk as disk01, not written again\n"
                      "0 files, 0 bytes into out\n"));

  // A negative size field that leads back to the disk before: the scan goes 0, 1, 2, 1, 2, ...
  const Bytes two = diskOf({"TWO"});
  Bytes back = diskOf({"BACK"});
  support::writeLe32(back, support::kDiskSizeOffset, -static_cast<int32_t>(two.size()));
  const Bytes cycle = concat({diskOf({"ONE"}), two, back});
  fs::remove_all(work.path());
  fs::create_directories(work.path());
  const ProcessResult cycled = d88Extract(cycle, {"-C", "out"});
  EXPECT_EQ(cycled.exitStatus, 0);
  EXPECT_EQ(cycled.standardOutput,
            textLines("disk00/ONE  3 bytes\ndisk01/TWO  3 bytes\n"
                      "disk02: no directory: blank or another file system\n"
                      "disk03 to disk63: the same disks as disk01 to disk02, not written again\n"
                      "2 files, 6 bytes into out\n"));
  EXPECT_EQ(tree(), (Tree{{"out/disk00/ONE", text("ONE")}, {"out/disk01/TWO", text("TWO")}}));
  const ProcessResult cycledChosen = d88Extract(cycle, {"--disk=1,5", "-C", "chosen"});
  EXPECT_EQ(cycledChosen.standardOutput,
            textLines("disk01/TWO  3 bytes\n"
                      "disk05: the same disk as disk01, not written again\n"
                      "1 file, 3 bytes into chosen\n"));
}

// The dry run and d88 info's paths tell the names apart as the run does.
TEST_F(ExtractTest, NamesThatDifferOnlyInCaseKeepBothFilesWhereTheSystemFoldsCase) {
  const Bytes image = diskOf({"README", "readme"});
  const ProcessResult planned = d88Extract(image, {"-l", "-C", "out"});
  const ProcessResult result = d88Extract(image, {"-C", "out"});
  EXPECT_EQ(result.exitStatus, 0);
  // Windows takes the two spellings for one name; POSIX systems here do not.
  const Tree expected = support::kPosix
                            ? Tree{{"out/README", text("README")}, {"out/readme", text("readme")}}
                            : Tree{{"out/README", text("README")}, {"out/readme_2", text("readme")}};
  EXPECT_EQ(tree(), expected);
  const std::string second =
      support::kPosix ? "readme  6 bytes\n" : "readme_2  6 bytes, renamed, readme taken\n";
  EXPECT_EQ(planned.standardOutput,
            textLines("README  6 bytes\n" + second + "2 files, 12 bytes would go into out\n"));
  const std::string report = runD88({"info", "--json", imagePath(image)}).standardOutput;
  EXPECT_NE(report.find(support::kPosix ? "\"path\": \"readme\"" : "\"path\": \"readme_2\""),
            std::string::npos)
      << report;
}

TEST_F(ExtractTest, DamagedFilesAreWrittenWithWhatCouldBeRead) {
  const ProcessResult result = d88Extract(damagedDisk(), {"-C", "out"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.standardOutput, textLines("1 file, 763 bytes into out; 2 not written whole\n"));
  EXPECT_EQ(result.standardError, said("LONG: short: 763 of 2000 bytes\nGONE: unreadable\n"));
  const Bytes whole = pattern(2000, 1);
  EXPECT_EQ(tree(), (Tree{{"out/LONG", Bytes(whole.begin(), whole.begin() + 763)}}));

  const ProcessResult quiet = d88Extract(concat({diskOf({"OK"}), damagedDisk()}), {"-q", "-C", "q"});
  EXPECT_EQ(quiet.exitStatus, 2);
  // -q silences the listing alone.
  EXPECT_EQ(quiet.standardOutput, "");
  EXPECT_EQ(quiet.standardError,
            said("disk01/LONG: short: 763 of 2000 bytes\ndisk01/GONE: unreadable\n"));
}

TEST_F(ExtractTest, AFileFromBeforeTheRunIsKeptUnlessReplacingIsAsked) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;
    std::string error;
    std::string readme;
  };
  const Case cases[] = {
      {{}, 2, "NEW  3 bytes\n1 file, 3 bytes into out; 2 not written whole\n",
       "README: exists, kept\nREADME_2: exists, kept\n"
       "2 existing files kept: -o replaces them, -n skips them quietly\n", "old"},
      {{"--overwrite"}, 0, "README  6 bytes, replaced\n"
                           "README_2  6 bytes, replaced, renamed, README taken\n"
                           "NEW  3 bytes\n3 files, 15 bytes into out\n", "", "README"},
      {{"-n"}, 0, "README  exists, skipped\nREADME_2  exists, skipped\nNEW  3 bytes\n"
                  "1 file, 3 bytes into out, 2 skipped\n", "", "old"},
  };
  for (const Case& c : cases) {
    fs::remove_all(work.path());
    writeWorkFile("out/README", "old");
    writeWorkFile("out/README_2", "old 2");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"-C", "out"});
    const ProcessResult result = d88Extract(diskOf({"README", "README", "NEW"}), arguments);
    const std::string what = c.arguments.empty() ? "none" : c.arguments[0];
    EXPECT_EQ(result.exitStatus, c.status) << what;
    EXPECT_EQ(result.standardOutput, textLines(c.output)) << what;
    EXPECT_EQ(result.standardError, c.error.empty() ? "" : said(c.error)) << what;
    const Tree files = tree();
    EXPECT_EQ(files.at("out/README"), text(c.readme)) << what;
    EXPECT_EQ(files.at("out/README_2"), text(c.readme == "old" ? "old 2" : "README")) << what;
    EXPECT_EQ(files.size(), 3u) << what;  // no temporary file left
  }
}

// A file kept from before the run is the name of the entry that kept it: a later entry whose own
// name it is moves on, as after a file this run made, and is written; it is not kept twice.
TEST_F(ExtractTest, AnEntryNamedAsAFileAnEarlierEntryKeptMovesOn) {
  writeWorkFile("out/README", "old");
  writeWorkFile("out/README_2", "old 2");
  const ProcessResult result = d88Extract(diskOf({"README", "README", "README_2"}), {"-C", "out"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.standardOutput, textLines("README_2_2  8 bytes, renamed, README_2 taken\n"
                                             "1 file, 8 bytes into out; 2 not written whole\n"));
  const Tree files = tree();
  EXPECT_EQ(files.at("out/README_2"), text("old 2"));
  EXPECT_EQ(files.at("out/README_2_2"), text("README_2"));
}

// Two names of one older file, hard links: each is a file from before the run under its own
// name, kept as it is (silently with -n), or replaced with --overwrite; neither is taken for a
// file of this run, which would move the second entry on to a new name.
TEST_F(ExtractTest, HardLinksFromBeforeTheRunAreFilesOfTheirOwn) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;
    std::string error;
    Tree files;
  };
  const Case cases[] = {
      {{}, 2, "0 files, 0 bytes into out; 2 not written whole\n",
       "A: exists, kept\nB: exists, kept\n"
       "2 existing files kept: -o replaces them, -n skips them quietly\n",
       {{"out/A", text("old")}, {"out/B", text("old")}}},
      {{"-n"}, 0, "A  exists, skipped\nB  exists, skipped\n0 files, 0 bytes into out, 2 skipped\n",
       "", {{"out/A", text("old")}, {"out/B", text("old")}}},
      {{"--overwrite"}, 0,
       "A  1 byte, replaced\nB  1 byte, replaced\n2 files, 2 bytes into out\n", "",
       {{"out/A", text("A")}, {"out/B", text("B")}}},
  };
  for (const Case& c : cases) {
    fs::remove_all(work.path());
    writeWorkFile("out/A", "old");
    std::error_code error;
    fs::create_hard_link(work.path() / "out/A", work.path() / "out/B", error);
    if (error) GTEST_SKIP() << "no hard links here: " << error.message();
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"-C", "out"});
    const ProcessResult result = d88Extract(diskOf({"A", "B"}), arguments);
    const std::string what = c.arguments.empty() ? "none" : c.arguments[0];
    EXPECT_EQ(result.exitStatus, c.status) << what;
    EXPECT_EQ(result.standardOutput, textLines(c.output)) << what;
    EXPECT_EQ(result.standardError, c.error.empty() ? "" : said(c.error)) << what;
    EXPECT_EQ(tree(), c.files) << what;
  }
}

// One older file under one name in two disks' folders, a hard link: each is a file from before
// the run in its own folder, as d88 info and the dry run see them.
TEST_F(ExtractTest, AHardLinkSharedByTwoDiskFoldersIsAFileOfEachFolder) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;
    std::string error;
  };
  const Case cases[] = {
      {{}, 2, "0 files, 0 bytes into out; 2 not written whole\n",
       "disk00/README: exists, kept\ndisk01/README: exists, kept\n"
       "2 existing files kept: -o replaces them, -n skips them quietly\n"},
      {{"-n"}, 0,
       "disk00/README  exists, skipped\ndisk01/README  exists, skipped\n"
       "0 files, 0 bytes into out, 2 skipped\n", ""},
  };
  for (const Case& c : cases) {
    for (const bool dryRun : {true, false}) {
      fs::remove_all(work.path());
      writeWorkFile("out/disk00/README", "old");
      fs::create_directories(work.path() / "out/disk01");
      std::error_code error;
      fs::create_hard_link(work.path() / "out/disk00/README", work.path() / "out/disk01/README",
                           error);
      if (error) GTEST_SKIP() << "no hard links here: " << error.message();
      std::vector<std::string> arguments = c.arguments;
      if (dryRun) arguments.push_back("-l");
      arguments.insert(arguments.end(), {"-C", "out"});
      const ProcessResult result =
          d88Extract(concat({diskOf({"README"}), diskOf({"README"})}), arguments);
      std::string output = c.output;
      if (dryRun) output.insert(output.rfind(" into "), " would go");
      const std::string what = (c.arguments.empty() ? "none" : c.arguments[0]) +
                               (dryRun ? " -l" : "");
      EXPECT_EQ(result.exitStatus, c.status) << what;
      EXPECT_EQ(result.standardOutput, textLines(output)) << what;
      EXPECT_EQ(result.standardError, c.error.empty() ? "" : said(c.error)) << what;
      EXPECT_EQ(tree(), (Tree{{"out/disk00/README", text("old")},
                              {"out/disk01/README", text("old")}})) << what;
    }
  }
}

TEST_F(ExtractTest, TheImageAndTheStandardStreamsAreNeverReplaced) {
  // The image lies in the folder under an entry's name, and so does the listing's file.
  const Bytes image = diskOf({"IMAGE", "LISTING"});
  ASSERT_TRUE(support::writeFile((work.path() / "IMAGE").string(), image));
  const ProcessResult result = runD88({"extract", "-o", "-C", ".", "IMAGE", "-e", "IMAGE"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.standardOutput, textLines("0 files, 0 bytes into .; 1 not written whole\n"));
  EXPECT_EQ(result.standardError,
            textLines("d88: IMAGE: IMAGE: exists, kept: the image being read\n"));
  EXPECT_EQ(contentsOf(work.path() / "IMAGE"), image);

  SKIP_WITHOUT_POSIX("standard output into a file");
  support::ProcessOptions options;
  options.standardOutputPath = (work.path() / "LISTING").string();
  const ProcessResult listed = runD88({"extract", "-o", "-C", ".", "IMAGE"}, options);
  EXPECT_EQ(listed.exitStatus, 2);
  EXPECT_EQ(text(support::readWholeFile(work.path() / "LISTING")),
            text(textLines("0 files, 0 bytes into .; 2 not written whole\n")));
  EXPECT_EQ(listed.standardError,
            textLines("d88: IMAGE: IMAGE: exists, kept: the image being read\n"
                      "d88: IMAGE: LISTING: exists, kept: the file of standard output or "
                      "standard error\n"));
  EXPECT_EQ(contentsOf(work.path() / "IMAGE"), image);
}

// A dry run says what the run would do, line for line and with the run's status, and makes
// nothing, not even the folder: the run that follows it does what it said.
TEST_F(ExtractTest, TheDryRunShowsTheRunsLinesAndMakesNothing) {
  const Bytes twoDisks = concat({diskOf({"README", "README", "NEW"}), damagedDisk()});
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> before;  // files in the working directory, holding "old"
  };
  const Case cases[] = {
      {"a new folder", {"-C", "out/new"}, {}},
      {"kept", {"-C", "out"}, {"out/disk00/README", "out/disk00/README_2"}},
      {"replaced", {"-o", "-C", "out"}, {"out/disk00/README", "out/disk01/LONG"}},
      {"skipped", {"-n", "-C", "out"}, {"out/disk00/README"}},
      {"a disk folder that is a file", {"-C", "out"}, {"out/disk01"}},
      {"selected", {"-C", "out", "README_2", "disk01/*"}, {}},
      {"quiet, flat", {"-q", "--flat", "-C", "out"}, {"out/NEW"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(work.path());
    fs::create_directories(work.path());
    for (const std::string& file : c.before) writeWorkFile(file, "old");
    const Tree before = tree();
    std::vector<std::string> arguments = {"extract", "-l"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.insert(arguments.begin() + 2, imagePath(twoDisks));
    const ProcessResult planned = runD88(arguments);
    EXPECT_EQ(tree(), before) << c.what;
    EXPECT_EQ(fs::exists(work.path() / "out"), !c.before.empty()) << c.what;
    arguments.erase(arguments.begin() + 1);
    const ProcessResult run = runD88(arguments);
    EXPECT_EQ(planned.exitStatus, run.exitStatus) << c.what;
    std::string said = run.standardOutput;
    const size_t into = said.rfind(" into ");
    if (into != std::string::npos) said.insert(into + 1, "would go ");
    EXPECT_EQ(planned.standardOutput, said) << c.what;
    EXPECT_EQ(planned.standardError, run.standardError) << c.what;
  }
  // What the lines say, once: the run above was shown its own.
  fs::remove_all(work.path());
  fs::create_directories(work.path());
  writeWorkFile("out/disk00/README", "old");
  const ProcessResult listed = d88Extract(twoDisks, {"-l", "-o", "-C", "out"});
  EXPECT_EQ(listed.exitStatus, 2);
  EXPECT_EQ(listed.standardOutput,
            textLines("disk00/README  6 bytes, replaced\n"
                      "disk00/README_2  6 bytes, renamed, README taken\n"
                      "disk00/NEW  3 bytes\n"
                      "4 files, 778 bytes would go into out; 2 not written whole\n"));
  EXPECT_EQ(listed.standardError, said("disk01/LONG: short: 763 of 2000 bytes\n"
                                       "disk01/GONE: unreadable\n"));
}

// Standard output that is the image itself is refused before anything is read or written, by
// every verb: as "d88 extract -p IMAGE >> IMAGE" would append the files to the image.
TEST_F(ExtractTest, AStandardOutputThatIsTheImageIsRefused) {
  SKIP_WITHOUT_POSIX("standard output into a file");
  const Bytes image = diskOf({"A"});
  ASSERT_TRUE(support::writeFile((work.path() / "IMAGE").string(), image));
  support::ProcessOptions options;
  options.standardOutputPath = (work.path() / "IMAGE").string();
  options.appendStandardOutput = true;
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"extract", "-p", "IMAGE"}, {"extract", "-C", "out", "IMAGE"}, {"info", "IMAGE"}}) {
    const ProcessResult result = runD88(arguments, options);
    EXPECT_EQ(result.exitStatus, 1) << arguments[1];
    EXPECT_EQ(result.standardError, "d88: IMAGE: input file is output file\n") << arguments[1];
    EXPECT_EQ(tree(), (Tree{{"IMAGE", image}})) << arguments[1];
  }
}

TEST_F(ExtractTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  SKIP_WITHOUT_POSIX("a file size limit");
  writeWorkFile("out/BIG", "old");
  support::ProcessOptions options;
  options.fileSizeLimit = 1024;
  const Bytes image = FileSystemDisk().file({"BIG", 0, pattern(2000, 3)}).build();
  const ProcessResult result = d88Extract(image, {"-o", "-C", "out"}, options);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.standardOutput, textLines("0 files, 0 bytes into out; 1 not written whole\n"));
  EXPECT_EQ(result.standardError, said("BIG: not written: File too large\n"));
  EXPECT_EQ(tree(), (Tree{{"out/BIG", text("old")}}));
}

#ifdef INTERRUPTING_WRITE_SHIM
// Every file whose write fails gives its descriptor back: with room for a few descriptors only,
// the fortieth failure is the same as the first, in both programs.
TEST_F(ExtractTest, AFailedWriteGivesItsDescriptorBack) {
  SKIP_WITHOUT_POSIX("a file size limit and a limit of descriptors");
  FileSystemDisk disk;
  std::string lines;
  for (int k = 0; k < 40; ++k) {
    const std::string name = "F" + std::to_string(k);
    disk.file({name, static_cast<uint8_t>(k), pattern(100, static_cast<uint8_t>(k))});
    lines += name + ": not written: File too large\n";
  }
  const Bytes image = disk.build();
  support::ProcessOptions options;
  options.fileSizeLimit = 10;
  options.openFileLimit = 16;
  // Both streams on a terminal, which no file size limit cuts.
  options.terminalOutput = true;
  options.errorIntoOutput = true;
  const ProcessResult result = d88Extract(image, {"-C", "out"}, options);
  EXPECT_EQ(result.exitStatus, 2);
  std::string shown = result.standardOutput;
  shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
  EXPECT_EQ(shown, said(lines) + "0 files, 0 bytes into out; 40 not written whole\n");
  fs::remove_all(work.path());
  fs::create_directories(work.path());
  EXPECT_EQ(extract(image, options).exitStatus, 2);
  // d88extract writes each file in place, up to the limit.
  const std::map<std::string, Bytes> files = workFiles();
  EXPECT_EQ(files.size(), 40u);
  for (const auto& [name, bytes] : files) EXPECT_EQ(bytes.size(), 10u) << name;
}

// Ended by SIGTERM, or by SIGKILL, which no handler sees, with or without -o: on a file system
// that makes files with no name, nothing of a half file is left at all.
TEST_F(ExtractTest, ARunEndedBySigtermInTheMiddleOfAFileLeavesNoTemporaryFile) {
  const Bytes image = FileSystemDisk().file({"BIG", 0, pattern(2000, 3)}).build();
  writeWorkFile("probe/.keep", "");
  const int unnamed = ::open((work.path() / "probe").c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (unnamed >= 0) ::close(unnamed);
  for (const int signal : {SIGTERM, SIGKILL}) {
    for (const bool overwrite : {true, false}) {
      if (signal == SIGKILL && unnamed < 0) continue;  // a name is left where none can be avoided
      fs::remove_all(work.path());
      writeWorkFile("out/OLD", "old");
      if (overwrite) writeWorkFile("out/BIG", "old");
      support::ProcessOptions options;
      options.environment.push_back({"LD_PRELOAD", INTERRUPTING_WRITE_SHIM});
      options.environment.push_back({"D88_SHIM_SIGNAL", std::to_string(signal)});
      options.environment.push_back({"ASAN_OPTIONS", "verify_asan_link_order=0"});
      const ProcessResult result =
          d88Extract(image, overwrite ? std::vector<std::string>{"-o", "-C", "out"}
                                      : std::vector<std::string>{"-C", "out"},
                     options);
      EXPECT_EQ(result.exitStatus, -1) << signal;  // ended by the signal
      Tree expected = {{"out/OLD", text("old")}};
      if (overwrite) expected["out/BIG"] = text("old");
      EXPECT_EQ(tree(), expected) << signal << (overwrite ? " -o" : "");
    }
  }
}
#endif

TEST_F(ExtractTest, PatternsAndDisksSelectEntries) {
  const Bytes image = concat({diskOf({"README", "DATA.BAS", "DATA.BIN"}), diskOf({"README"})});
  struct Case {
    std::vector<std::string> arguments;
    int status;
    Tree files;
    std::string error;
  };
  const Case cases[] = {
      {{"DATA.*"}, 0, {{"out/disk00/DATA.BAS", text("DATA.BAS")},
                       {"out/disk00/DATA.BIN", text("DATA.BIN")}}, ""},
      {{"*.BAS", "READ?E"}, 0, {{"out/disk00/DATA.BAS", text("DATA.BAS")},
                                {"out/disk00/README", text("README")},
                                {"out/disk01/README", text("README")}}, ""},
      {{"--disk=1", "README"}, 0, {{"out/disk01/README", text("README")}}, ""},
      {{"NOPE", "*.BAS"}, 2, {{"out/disk00/DATA.BAS", text("DATA.BAS")}},
       "no entry matches NOPE\n"},

      {{"--disk=0,5"}, 2, {{"out/disk00/README", text("README")},
                           {"out/disk00/DATA.BAS", text("DATA.BAS")},
                           {"out/disk00/DATA.BIN", text("DATA.BIN")}},
       "no disk 5: the image holds 2\n"},
      // With its disk's folder, as listed; in either letter case with -i.
      {{"disk01/README"}, 0, {{"out/disk01/README", text("README")}}, ""},
      {{"disk0?/DATA.*"}, 0, {{"out/disk00/DATA.BAS", text("DATA.BAS")},
                              {"out/disk00/DATA.BIN", text("DATA.BIN")}}, ""},
      {{"-i", "data.bas"}, 0, {{"out/disk00/DATA.BAS", text("DATA.BAS")}}, ""},
      {{"data.bas"}, 2, {}, "no entry matches data.bas\n"},
      // The disk just past the last one, and the last one.
      {{"--disk=2"}, 2, {}, "no disk 2: the image holds 2\n"},
      {{"--disk=1"}, 0, {{"out/disk01/README", text("README")}}, ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(work.path());
    fs::create_directories(work.path());
    std::vector<std::string> arguments = {"extract", "-q", "-C", "out", imagePath(image)};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult result = runD88(arguments);
    EXPECT_EQ(result.exitStatus, c.status) << c.arguments[0];
    EXPECT_EQ(result.standardError, c.error.empty() ? "" : said(c.error)) << c.arguments[0];
    EXPECT_EQ(tree(), c.files) << c.arguments[0];
  }
  // The name a later entry of a name gets in a new folder, as d88 info gives it, selects it;
  // written alone, it goes where a whole extraction puts it.
  fs::remove_all(work.path());
  fs::create_directories(work.path());
  const Bytes twice = FileSystemDisk()
                          .file({"README", 0, text("first")})
                          .file({"README", 1, text("second")})
                          .build();
  const ProcessResult second = runD88({"extract", "-q", "-C", "out", imagePath(twice), "README_2"});
  EXPECT_EQ(second.exitStatus, 0) << second.standardError;
  EXPECT_EQ(tree(), (Tree{{"out/README_2", text("second")}}));
}

// After a whole extraction, an entry selected again goes to the path it has there, and -o
// replaces that path alone: never the file of an earlier entry of the same name. The dry run
// says the same.
TEST_F(ExtractTest, AnEntrySelectedAloneGoesWhereAWholeExtractionPutsIt) {
  const Bytes image =
      concat({diskOf({"AUTOEXEC"}), FileSystemDisk()
                                        .file({"AUTOEXEC", 0, text("first")})
                                        .file({"AUTOEXEC", 1, text("second entry")})
                                        .build()});
  ASSERT_EQ(d88Extract(image, {"-q", "-C", "out"}).exitStatus, 0);
  const Tree whole = tree();
  ASSERT_EQ(whole.at("out/disk01/AUTOEXEC_2"), text("second entry"));
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  const std::string line = "disk01/AUTOEXEC_2  12 bytes, replaced, renamed, AUTOEXEC taken\n";
  const Case cases[] = {
      {{"-o", "disk01/AUTOEXEC_2"}, line + "1 file, 12 bytes into out\n"},
      {{"-l", "-o", "disk01/AUTOEXEC_2"}, line + "1 file, 12 bytes would go into out\n"},
      {{"-o", "AUTOEXEC_2"}, line + "1 file, 12 bytes into out\n"},
      {{"-o", "--disk=1", "AUTOEXEC"},
       "disk01/AUTOEXEC  5 bytes, replaced\n" + line + "2 files, 17 bytes into out\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"extract", "-C", "out", imagePath(image)};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult result = runD88(arguments);
    EXPECT_EQ(result.exitStatus, 0) << c.arguments.back() << result.standardError;
    EXPECT_EQ(result.standardOutput, textLines(c.output)) << c.arguments.back();
    EXPECT_EQ(tree(), whole) << c.arguments.back();
  }
}

// Patterns, folders and images mean what the user typed, also characters the code page lacks
// (on Windows the arguments arrive as UTF-16): データ selects データ alone, never ソフト, and the
// full-width Ａ_2 the later of ａ and Ａ, where the system takes them for one name.
TEST_F(ExtractTest, PatternsFoldersAndImagesMeanWhatTheUserTyped) {
  const Bytes image = FileSystemDisk()
                          .file({"\x83\x66\x81\x5B\x83\x5E", 0, text("data")})      // データ
                          .file({"\x83\x5C\x83\x74\x83\x67", 1, text("software")})  // ソフト
                          .file({"\x82\x81", 2, text("small")})                         // ａ
                          .file({"\x82\x60", 3, text("capital")})                       // Ａ
                          .build();
  const std::string named = u8"イメージ.d88";
  fs::copy_file(fs::u8path(imagePath(image)), work.path() / fs::u8path(named));
  support::ProcessOptions typed;
  typed.unicodeArguments = true;
  const struct {
    std::vector<std::string> arguments;
    std::string output;
  } cases[] = {
      {{"-p", named, u8"データ"}, "data"},
      {{"-p", named, u8"デ*"}, "data"},
      {{"-p", named, u8"[ソ]*"}, "software"},
      {{"-p", named, support::kPosix ? u8"Ａ" : u8"Ａ_2"}, "capital"},
      {{"-q", "-C", u8"フォルダ", named, u8"ソフト"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"extract"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult result = runD88(arguments, typed);
    EXPECT_EQ(result.exitStatus, 0) << c.arguments.back() << ": " << result.standardError;
    EXPECT_EQ(result.standardOutput, c.output) << c.arguments.back();
  }
  EXPECT_EQ(tree().at(u8"フォルダ/ソフト"), text("software"));
}

// With -p, what goes to standard error about a file comes after the bytes of that file and
// before those of the next, as a reader of both streams at once sees them.
TEST_F(ExtractTest, ProblemLinesStandBetweenTheContentsInTheirOrder) {
  SKIP_WITHOUT_POSIX("standard error on standard output's descriptor");
  const Bytes image = FileSystemDisk()
                          .file({"A", 0, text("first\n")})
                          .file({"LONG", 1, pattern(600, 1)})
                          .file({"Z", 3, text("last\n")})
                          .removeSector(4, 11)
                          .build();
  support::ProcessOptions options;
  options.errorIntoOutput = true;
  const ProcessResult result = d88Extract(image, {"-p"}, options);
  EXPECT_EQ(result.exitStatus, 2);
  const Bytes readable = pattern(600, 1);
  const std::string expected =
      "first\n" + std::string(readable.begin(), readable.begin() + 507) +
      "d88: " + (images / "image.d88") + ": LONG: short: 507 of 600 bytes\nlast\n";
  EXPECT_EQ(result.standardOutput, expected);
}

// A name of an image that names no file is taken for a pattern that matches nothing, and a hint
// says so; another pattern gets none.
TEST_F(ExtractTest, AnImageThatIsNotThereGetsAHint) {
  const ProcessResult result =
      runD88({"extract", "-q", "-C", "out", imagePath(diskOf({"A"})), "OTHER.D88", "B"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.standardError,
            said("no entry matches OTHER.D88 (an image? no such file: taken as a pattern)\n"
                 "no entry matches B\n"));
}

TEST_F(ExtractTest, StandardOutputTakesTheContentsAndNothingIsCreated) {
  const Bytes image = concat({diskOf({"A", "B"}), damagedDisk()});
  const ProcessResult both = d88Extract(image, {"-p", "--disk=0"});
  EXPECT_EQ(both.exitStatus, 0);
  EXPECT_EQ(both.standardOutput, "AB");  // raw bytes, one file after another
  EXPECT_EQ(both.standardError, "");

  const ProcessResult damaged = d88Extract(image, {"--stdout", "--disk=1"});
  EXPECT_EQ(damaged.exitStatus, 2);
  const Bytes whole = pattern(2000, 1);
  EXPECT_EQ(text(damaged.standardOutput), Bytes(whole.begin(), whole.begin() + 763));
  EXPECT_EQ(damaged.standardError,
            said("disk01/LONG: short: 763 of 2000 bytes\ndisk01/GONE: unreadable\n"));
  EXPECT_TRUE(tree().empty());

  SKIP_WITHOUT_POSIX("a pipe whose reader has gone");
  support::ProcessOptions options;
  options.brokenPipeOutput = true;
  // A reader that has gone, as head goes when it has what it wanted, ends the run quietly.
  const ProcessResult broken = d88Extract(image, {"-p", "--disk=0"}, options);
  EXPECT_EQ(broken.exitStatus, 2);
  EXPECT_EQ(broken.standardError, "");
  const ProcessResult report = runD88({"info", imagePath(image)}, options);
  EXPECT_EQ(report.exitStatus, 2);
  EXPECT_EQ(report.standardError, "");
  const ProcessResult list = d88Extract(image, {"-l"}, options);
  EXPECT_EQ(list.exitStatus, 2);
  EXPECT_EQ(list.standardError, "");
  // Also before the first line of its listing: a dry run says nothing of problems nobody reads.
  const ProcessResult problemsFirst = d88Extract(damagedDisk(), {"-l"}, options);
  EXPECT_EQ(problemsFirst.exitStatus, 2);
  EXPECT_EQ(problemsFirst.standardError, "");
  EXPECT_TRUE(tree().empty());
  // A run that writes files writes them all the same, and one line says the listing was lost.
  const ProcessResult files = d88Extract(image, {"-C", "out"}, options);
  EXPECT_EQ(files.exitStatus, 2);
  EXPECT_EQ(files.standardError, said("disk01/LONG: short: 763 of 2000 bytes\n"
                                      "disk01/GONE: unreadable\n"
                                      "the listing could not be written: Broken pipe\n"));
  EXPECT_EQ(tree().size(), 3u);
}

TEST_F(ExtractTest, ADiskFolderThatIsNoFolderIsRefusedAndNothingIsWrittenThrough) {
  const Bytes image = concat({diskOf({"A"}), diskOf({"B", "B"}), diskOf({"C"})});
  writeWorkFile("out/disk01", "a file");
  writeWorkFile("elsewhere/.keep", "");
  if (support::kPosix) fs::create_directory_symlink("../elsewhere", work.path() / "out/disk02");
  const ProcessResult result = d88Extract(image, {"-C", "out"});
  EXPECT_EQ(result.exitStatus, 2);
  const std::string refused = "not written: a link or a file, not a folder, stands under its name";
  EXPECT_EQ(result.standardOutput,
            textLines(support::kPosix
                          ? "disk00/A  1 byte\n1 file, 1 byte into out; 3 not written whole\n"
                          : "disk00/A  1 byte\ndisk02/C  1 byte\n"
                            "2 files, 2 bytes into out; 2 not written whole\n"));
  // Each entry with the name it would have had, as d88 info gives it.
  EXPECT_EQ(result.standardError,
            said("disk01/B: " + refused + "\ndisk01/B_2: " + refused + "\n" +
                 (support::kPosix ? "disk02/C: " + refused + "\n" : "")));
  const Tree files = tree();
  EXPECT_EQ(files.count("elsewhere/C"), 0u);
  EXPECT_EQ(files.at("out/disk01"), text("a file"));
}

// The folder named after the image is the name before its ending, or the whole name and "_files"
// where it has no ending or the name before it is dots alone: never the folder it stands in,
// nor its parent. The run's folder stands in the working directory, which shows both.
TEST_F(ExtractTest, TheFolderNamedAfterTheImageIsAFolderOfItsOwn) {
  struct Case {
    const char* image;
    const char* folder;
  };
  const Case cases[] = {{"game.d88", "game"},        {"a.b.d88", "a.b"},
                        {"game", "game_files"},      {".d88", ".d88_files"},
                        {"..d88", "..d88_files"},    {"...d88", "...d88_files"},
                        {"game.", "game._files"}};
  const Bytes image = diskOf({"X"});
  for (const Case& c : cases) {
    // Windows takes no name ending in a dot.
    if (!support::kPosix && std::string(c.image).back() == '.') continue;
    fs::remove_all(work.path());
    const fs::path run = work.path() / "run";
    fs::create_directories(run);
    ASSERT_TRUE(support::writeFile((run / c.image).string(), image));
    support::ProcessOptions options;
    options.workingDirectory = run.string();
    const ProcessResult result = support::runProcess(
        support::kD88Path, {support::kD88Path, "extract", "-q", c.image}, options);
    EXPECT_EQ(result.exitStatus, 0) << c.image << result.standardError;
    EXPECT_EQ(tree(), (Tree{{std::string("run/") + c.image, image},
                            {std::string("run/") + c.folder + "/X", text("X")}}))
        << c.image;
  }
}

// A folder path longer than the system takes whole is made whole, one folder at a time, where
// the system allows that (POSIX); elsewhere it is refused before anything is made. It is never
// cut short.
TEST_F(ExtractTest, AFolderPathLongerThanTheSystemTakesIsMadeWholeOrRefused) {
  std::vector<std::string> folders;
  std::string path;
  for (int k = 0; k < 50; ++k) {
    folders.push_back(std::string(99, static_cast<char>('a' + k % 26)));
    path += folders.back() + "/";
  }
  folders.push_back("end");
  path += "end";  // 5,003 bytes
  const ProcessResult result = d88Extract(diskOf({"X"}), {"-q", "-C", path});
#ifdef _WIN32
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(tree(), Tree());
#else
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  std::string bytes;
  ASSERT_TRUE(fileAlong(work.path(), folders, "X", bytes, true));
  EXPECT_EQ(bytes, "X");
  EXPECT_EQ(tree(), Tree());
#endif
  // A component longer than the system takes is refused before any folder of the path is made.
  const ProcessResult refused =
      d88Extract(diskOf({"X"}), {"-q", "-C", "a/b/" + std::string(300, 'x') + "/c"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.standardError.find("too long"), std::string::npos)
      << refused.standardError;
  EXPECT_TRUE(fs::is_empty(work.path()));
}

// A standard output that is closed at the start or takes nothing loses what goes there: the
// lines, the summary, the contents with -p. With -q and every file whole nothing goes there, so
// nothing is lost, and both end as the run does.
TEST_F(ExtractTest, AStandardOutputThatTakesNothingFailsOnlyWhereSomethingWentThere) {
  SKIP_WITHOUT_POSIX("a closed descriptor, /dev/full");
  support::ProcessOptions closed;
  closed.closedStandardOutput = true;
  support::ProcessOptions full;
  full.standardOutputPath = "/dev/full";
  struct Case {
    const char* what;
    Bytes image;
    std::vector<std::string> arguments;
    int status;
  };
  const Case cases[] = {
      {"quiet, every file whole", diskOf({"A"}), {"-q"}, 0},
      {"quiet, a file short", damagedDisk(), {"-q"}, 2},
      {"the lines", diskOf({"A"}), {}, 2},
      {"the contents", diskOf({"A"}), {"-p"}, 2},
  };
  for (const support::ProcessOptions& options : {closed, full}) {
    for (const Case& c : cases) {
      fs::remove_all(work.path());
      fs::create_directories(work.path());
      std::vector<std::string> arguments = c.arguments;
      arguments.insert(arguments.end(), {"-C", "out"});
      const ProcessResult result = d88Extract(c.image, arguments, options);
      EXPECT_EQ(result.exitStatus, c.status)
          << c.what << (options.closedStandardOutput ? ", closed: " : ", full: ")
          << result.standardError;
    }
  }
}

// A file in which no disk is plausible and no file can be read is no image: d88 extract says so
// in one line, what it expected and what it found, and makes nothing, not even the folder named
// after it.
TEST_F(ExtractTest, AFileThatIsNoImageIsAnErrorAndNothingIsMade) {
  Bytes random(3000);
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<uint8_t>(i * 7919 % 251);
  const struct {
    Bytes bytes;
    std::string why;
  } cases[] = {
      {{}, "the file holds 0 bytes, fewer than a 688-byte disk header"},
      {Bytes(400, 0x41), "the file holds 400 bytes, fewer than a 688-byte disk header"},
      {text("root:x:0:0:root:/root:/bin/sh\n"),
       "the file holds 30 bytes, fewer than a 688-byte disk header"},
      {random, "its first disk header claims 192,736,611 bytes in a file of 3,000"},
      {Bytes(688, 0), "its first disk header claims 0 bytes, fewer than its own 688"},
  };
  for (const auto& c : cases) {
    fs::remove_all(work.path());
    fs::create_directories(work.path());
    ASSERT_TRUE(support::writeFile((work.path() / "passwd").string(), c.bytes));
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"-q"}, {"-p"}, {"-C", "out"}}) {
      std::vector<std::string> all = {"extract"};
      all.insert(all.end(), arguments.begin(), arguments.end());
      all.push_back("passwd");
      const ProcessResult result = runD88(all);
      EXPECT_EQ(result.exitStatus, 1) << c.bytes.size() << " " << arguments[0];
      EXPECT_EQ(result.standardOutput, "") << c.bytes.size() << " " << arguments[0];
      EXPECT_EQ(result.standardError, textLines("d88: passwd: not a D88 image: " + c.why + "\n"));
      EXPECT_EQ(tree(), (Tree{{"passwd", c.bytes}})) << c.bytes.size() << " " << arguments[0];
    }
  }
}

// A damaged image from which files can be read is extracted, with its warnings: a track entry
// outside the disk, negative or beyond its size, or a disk size that runs past the file.
TEST_F(ExtractTest, ADamagedImageWithReadableFilesIsExtractedWithItsWarnings) {
  const Bytes sound = FileSystemDisk().file({"A", 0, text("A")}).build();
  const auto withEntry = [&](int32_t entry) {
    Bytes disk = sound;
    support::writeLe32(disk, support::kTrackTableOffset + 4 * 100, entry);
    return disk;
  };
  const auto withSize = [&](int32_t size) {
    Bytes disk = sound;
    support::writeLe32(disk, support::kDiskSizeOffset, size);
    return disk;
  };
  const struct {
    const char* what;
    Bytes image;
    std::string warning;
  } cases[] = {
      {"a negative entry", withEntry(-5), "disk00: 1 track entries point outside the disk"},
      {"an entry beyond the disk", withEntry(static_cast<int32_t>(sound.size()) + 1),
       "disk00: 1 track entries point outside the disk"},
      {"a size past the file", withSize(static_cast<int32_t>(sound.size()) + 500),
       "disk00: it runs 500 bytes past the end of the file"},
  };
  for (const auto& c : cases) {
    fs::remove_all(work.path());
    fs::create_directories(work.path());
    const ProcessResult result = d88Extract(c.image, {"-C", "out"});
    EXPECT_EQ(result.exitStatus, 0) << c.what;
    EXPECT_EQ(result.standardOutput, textLines("A  1 byte\n1 file, 1 byte into out\n")) << c.what;
    EXPECT_EQ(result.standardError, said(c.warning + "\n")) << c.what;
    EXPECT_EQ(tree(), (Tree{{"out/A", text("A")}})) << c.what;
  }
}

TEST_F(ExtractTest, TheReadmesRecipeTakesEveryImageOfACollectionIntoAFolderOfItsOwn) {
  SKIP_WITHOUT_POSIX("a POSIX shell with find and xargs");
  const std::string readme = support::readWholeFile(README_PATH);
  const size_t section = readme.find("\n### A whole collection\n");
  ASSERT_NE(section, std::string::npos);
  const size_t start = readme.find("```sh\n", section) + 6;
  const std::string recipe = readme.substr(start, readme.find("```\n", start) - start);
  const auto run = [&](const Tree& collection) {
    fs::remove_all(work.path());
    for (const auto& [path, bytes] : collection) {
      fs::create_directories((work.path() / "floppies" / path).parent_path());
      EXPECT_TRUE(support::writeFile((work.path() / "floppies" / path).string(), bytes));
    }
    support::ProcessOptions options;
    options.workingDirectory = work.path().string();
    const std::string programs = fs::path(support::kD88Path).parent_path().string();
    options.environment = {{"HOME", work.path().string()},
                           {"PATH", programs + ":" + std::getenv("PATH")}};
    return support::runProcess("/bin/sh", {"/bin/sh", "-c", recipe}, options);
  };
  const Tree collection = {
      {"game.d88", diskOf({"A"})},
      {"GAME.D88", diskOf({"B"})},
      {"pc88/game.d88", concat({diskOf({"C"}), diskOf({"D"})})},
      {"pc88/old/X Y.88d", diskOf({"E"})},
      {"notes.txt", text("not an image")},
  };
  const ProcessResult result = run(collection);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  Tree expected;
  for (const auto& [path, bytes] : collection) expected["floppies/" + path] = bytes;
  expected["extracted/game.d88/A"] = text("A");
  expected["extracted/GAME.D88/B"] = text("B");
  expected["extracted/pc88/game.d88/disk00/C"] = text("C");
  expected["extracted/pc88/game.d88/disk01/D"] = text("D");
  expected["extracted/pc88/old/X Y.88d/E"] = text("E");
  EXPECT_EQ(tree(), expected);

  Tree withAWrongFile = collection;
  withAWrongFile["passwd.d88"] = text("root:x:0:0:root:/root:/bin/sh\n");
  const ProcessResult wrong = run(withAWrongFile);
  EXPECT_EQ(wrong.exitStatus, 123);  // xargs: some run failed
  EXPECT_NE(wrong.standardError.find("passwd.d88: not a D88 image: the file holds 30 bytes, "
                                     "fewer than a 688-byte disk header\n"),
            std::string::npos)
      << wrong.standardError;
}

TEST_F(ExtractTest, AFolderThatCannotBeMadeEndsTheRun) {
  writeWorkFile("out", "a file");
  const ProcessResult result = d88Extract(diskOf({"A"}), {"-C", "out/x"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_NE(result.standardError.find("d88: out/x: "), std::string::npos);

  const ProcessResult missing = runD88({"extract", "missing.d88"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.standardError, textLines("d88: missing.d88: No such file or directory\n"));
  EXPECT_EQ(tree(), (Tree{{"out", text("a file")}}));
}

}  // namespace
