// Folders held open and the files made in them: a new file is claimed under its final name
// without ever replacing one unless asked, and a discarded one leaves nothing behind.
#include "output_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif
#include <filesystem>
#include <fstream>
#include <string>

#include "platform_probe.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison with the expected text. Binary mode keeps line ends from being translated on Windows.
std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that ends with the statement, so the bytes are written and the file is
// closed before the caller's next step. A file already there is truncated first.
void put(const fs::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

class OutputFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(host::openFolder(scratch.path().string().c_str(), folder), 0); }
  void TearDown() override { host::closeFolder(folder); }

  // A new file holding bytes, under its temporary name.
  host::NewFile newFile(const std::string& bytes) {
    // The checks here are EXPECT because a failing ASSERT returns without a value, which a
    // function that returns a NewFile cannot do.
    host::NewFile file;
    EXPECT_EQ(host::createNewFile(folder, file), 0);
    EXPECT_EQ(host::writeNewFile(file, reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int32_t>(bytes.size())),
              0);
    return file;
  }

  // Whether the system makes files with no name in the scratch folder (Linux, most file
  // systems): a new file then has none until it is claimed.
  bool unnamedFilesHere() const {
#ifdef O_TMPFILE
    const int probe = ::open(scratch.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) return false;
    ::close(probe);
    return true;
#else
    return false;
#endif
  }

  // Temporary names count as well as final ones, which is how the tests notice a temporary file
  // left behind.
  size_t entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(scratch.path()), {}));
  }

  support::ScratchDirectory scratch;
  host::Folder folder;
};

TEST_F(OutputFolderTest, AClaimNeverReplacesUnlessAsked) {
  put(scratch.path() / "X", "old");
  host::NewFile file = newFile("new");
  EXPECT_EQ(host::claimNewFile(folder, file, "X", false), EEXIST);
  EXPECT_EQ(contentsOf(scratch.path() / "X"), "old");
  // The new file waits, with no name or under its temporary name.
  const bool unnamed = unnamedFilesHere();
  EXPECT_EQ(entries(), unnamed ? 1u : 2u);

  EXPECT_EQ(host::claimNewFile(folder, file, "Y", false), 0);
  EXPECT_EQ(contentsOf(scratch.path() / "Y"), "new");
  EXPECT_EQ(entries(), 2u);

  host::NewFile replacing = newFile("newer");
  EXPECT_EQ(host::claimNewFile(folder, replacing, "X", true), 0);
  EXPECT_EQ(contentsOf(scratch.path() / "X"), "newer");
  EXPECT_EQ(entries(), 2u);
  EXPECT_TRUE(host::lookAt(folder, "X").identity.sameFileAs(replacing.identity));
}

TEST_F(OutputFolderTest, ADiscardedFileLeavesNothing) {
  host::NewFile file = newFile("half");
  EXPECT_EQ(entries(), unnamedFilesHere() ? 0u : 1u);
  host::discardNewFile(folder, file);
  EXPECT_EQ(entries(), 0u);
}

#ifndef _WIN32
// Where every temporary name a file could take is taken, the claim says so, not that the name
// asked for exists.
TEST_F(OutputFolderTest, EveryTemporaryNameTakenIsSaidSo) {
  for (int serial = 0; serial < 1000; ++serial) {
    put(scratch.path() / (".d88-" + std::to_string(::getpid()) + "-" + std::to_string(serial) +
                          ".part"),
        "");
  }
  host::NewFile file;
  int error = host::createNewFile(folder, file);
  if (error == 0) {
    EXPECT_EQ(host::writeNewFile(file, reinterpret_cast<const unsigned char*>("x"), 1), 0);
    error = host::claimNewFile(folder, file, "X", true);  // by way of a temporary name
    host::discardNewFile(folder, file);
  }
  EXPECT_EQ(error, host::kNoTemporaryName);
  EXPECT_FALSE(fs::exists(scratch.path() / "X"));
}
#endif

// Where the system makes files with no name, a file being written has none, so that a process
// killed in the middle leaves nothing; claimed with replace, it takes the name at once.
TEST_F(OutputFolderTest, ANewFileHasNoNameUntilItIsClaimedWhereTheSystemAllows) {
  if (!unnamedFilesHere()) GTEST_SKIP() << "no unnamed files on this file system";
  put(scratch.path() / "X", "old");
  host::NewFile file = newFile("new");
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(host::claimNewFile(folder, file, "X", true), 0);
  EXPECT_EQ(contentsOf(scratch.path() / "X"), "new");
  EXPECT_EQ(entries(), 1u);
  EXPECT_TRUE(host::lookAt(folder, "X").identity.sameFileAs(file.identity));
}

TEST_F(OutputFolderTest, WhatStandsUnderANameIsSeenWithoutFollowingIt) {
  put(scratch.path() / "FILE", "x");
  fs::create_directory(scratch.path() / "DIR");
  EXPECT_FALSE(host::lookAt(folder, "NONE").exists);
  const host::NameInFolder file = host::lookAt(folder, "FILE");
  EXPECT_TRUE(file.exists && file.plainFile && file.identity.known);
  const host::NameInFolder dir = host::lookAt(folder, "DIR");
  EXPECT_TRUE(dir.exists && !dir.plainFile);

  SKIP_WITHOUT_POSIX("symbolic links");
  fs::create_symlink("FILE", scratch.path() / "LINK");
  const host::NameInFolder link = host::lookAt(folder, "LINK");
  // The link's target is a plain file, so following the link would have made plainFile true.
  EXPECT_TRUE(link.exists && !link.plainFile);
}

TEST_F(OutputFolderTest, SubfoldersAreMadeAndOnlyDirectoriesAreTaken) {
  host::Folder made;
  EXPECT_EQ(host::openSubfolder(folder, "disk00", made), 0);
  EXPECT_TRUE(fs::is_directory(scratch.path() / "disk00"));
  host::closeFolder(made);
  EXPECT_EQ(host::openSubfolder(folder, "disk00", made), 0);  // an existing one is fine
  host::closeFolder(made);

  put(scratch.path() / "disk01", "a file");
  EXPECT_EQ(host::openSubfolder(folder, "disk01", made), host::kNotAFolder);

  SKIP_WITHOUT_POSIX("symbolic links");
  fs::create_directory_symlink("disk00", scratch.path() / "disk02");
  // The link leads to a real directory made above, and is refused all the same.
  EXPECT_EQ(host::openSubfolder(folder, "disk02", made), host::kNotAFolder);
}

// While a disk folder is held, nothing that takes its name gets its files: they go into the
// folder held, wherever it went (POSIX), or it cannot be moved away at all (Windows).
TEST_F(OutputFolderTest, NothingTakesTheHeldFoldersPlace) {
  host::Folder held;
  ASSERT_EQ(host::openSubfolder(folder, "disk00", held), 0);
  std::error_code notMoved;
  // The error_code overload reports a failed rename instead of throwing, because both outcomes are
  // valid here and the rest of the test adapts to the one that happened.
  fs::rename(scratch.path() / "disk00", scratch.path() / "moved", notMoved);
  if (!notMoved) fs::create_directory(scratch.path() / "disk00");  // another folder in its place
  host::NewFile file;
  ASSERT_EQ(host::createNewFile(held, file), 0);
  ASSERT_EQ(host::writeNewFile(file, reinterpret_cast<const unsigned char*>("x"), 1), 0);
  ASSERT_EQ(host::claimNewFile(held, file, "X", false), 0);
  host::closeFolder(held);
  const fs::path original = scratch.path() / (notMoved ? "disk00" : "moved");
  EXPECT_EQ(contentsOf(original / "X"), "x") << (notMoved ? "not moved" : "moved");
  // After a move, the folder now called disk00 is the substitute and must not have received X.
  // Without a move, disk00 is the held folder itself, so the check passes without looking.
  EXPECT_FALSE(!notMoved && fs::exists(scratch.path() / "disk00" / "X"));
}

TEST_F(OutputFolderTest, AFolderPathIsMadeWithItsParents) {
  const std::string nested = (scratch.path() / "a" / "b" / "c").string();
  EXPECT_EQ(host::makeFolderPath(nested.c_str()), 0);
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_EQ(host::makeFolderPath(nested.c_str()), 0);
  put(scratch.path() / "file", "x");
  EXPECT_NE(host::makeFolderPath((scratch.path() / "file").string().c_str()), 0);
  EXPECT_NE(host::makeFolderPath((scratch.path() / "file" / "d").string().c_str()), 0);
}

#ifdef _WIN32
// A name that reaches a file of another name, by its short alias, is taken by that file. Wine
// keeps no short names of its own for long ones on a Unix file system; the check is held to a
// table, and to an alias where the system gives one.
TEST_F(OutputFolderTest, ANameThatReachesAFileByItsShortAliasIsTaken) {
  const struct {
    const wchar_t* reached;
    const wchar_t* asked;
    bool same;
  } cases[] = {
      {L"\\x\\A.BASIC", L"\\\\?\\C:\\x\\A~1.BAS", false},
      {L"\\x\\A.BASIC", L"\\\\?\\C:\\x\\a.basic", true},
      {L"\\x\\\uFF41", L"\\\\?\\C:\\x\\\uFF21", true},  // full-width a and A
      {L"\\x\\AB", L"\\\\?\\C:\\x\\A", false},
      {L"A", L"A", true},
  };
  for (const auto& c : cases) EXPECT_EQ(host::sameLastComponent(c.reached, c.asked), c.same);

  put(scratch.path() / "A.BASIC", "old");
  EXPECT_FALSE(host::lookAt(folder, "A.BASIC").reachesAnotherName);
  wchar_t alias[MAX_PATH];
  const std::wstring full = (scratch.path() / "A.BASIC").wstring();
  if (::GetShortPathNameW(full.c_str(), alias, MAX_PATH) == 0 ||
      host::sameLastComponent(alias, full.c_str())) {
    GTEST_SKIP() << "no short name here";
  }
  const std::wstring aliasName = fs::path(alias).filename().wstring();
  const std::string asked(aliasName.begin(), aliasName.end());  // an 8.3 name is ASCII
  const host::NameInFolder seen = host::lookAt(folder, asked.c_str());
  EXPECT_TRUE(!seen.exists || seen.reachesAnotherName) << asked;
}
#endif

}  // namespace
