// The page's zip of an image against what d88 extract writes: every file and folder of d88
// extract's folder under the image's own folder name, and its problems as PROBLEMS.txt, read
// back by an independent reader, Python's zipfile.
#include "folder_zip.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fat12_image.h"
#include "files_under.h"
#include "page_images.h"
#include "platform_probe.h"
#include "tool_run_fixture.h"

namespace {

// Runs the extract command on two images, one after the other, packs the folder it wrote into a
// zip, and compares that zip with the folder. The writer hands its bytes to append, which gathers
// them in a string; that string goes to disk, where a Python script prints one line per entry.
// Both sides end up as maps from entry name to hex content, so entry order plays no part in the
// comparison.
void append(const unsigned char* bytes, int32_t count, void* context) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes),
                                             static_cast<size_t>(count));
}

void noProgress(int32_t) {}

// A template because it takes both the byte vectors read from disk and the text of standard error.
// The cast to unsigned char keeps a byte such as 0x83 from indexing with a negative number where
// char is signed; it gives "83".
template <typename Bytes>
std::string hexOf(const Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const auto byte : bytes) {
    hex += kDigits[static_cast<unsigned char>(byte) >> 4];
    hex += kDigits[static_cast<unsigned char>(byte) & 15];
  }
  return hex;
}

class FolderZipTest : public support::ToolRunTest {
 protected:
  // Every entry of the archive at path: its name and, for a file, its bytes in hex.
  std::string entriesOf(const std::string& path) {
    // testzip returns None only when every entry's checksum matches. Hex keeps content bytes from
    // being taken for the tab or line end that separate the fields.
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist():\n"
        "    print(i.filename + '\\t' + z.read(i).hex())\n";
    const support::ProcessResult result =
        support::runProcess("/usr/bin/python3", {"/usr/bin/python3", "-c", script, path});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    return result.standardOutput;
  }
};

TEST_F(FolderZipTest, HoldsWhatD88ExtractWroteUnderTheImagesFolder) {
  SKIP_WITHOUT_POSIX("Python's zipfile on the build machine");
  for (const support::Bytes& image : {support::pageTestImage(), support::smallFat12Disk()}) {
    const support::ProcessResult run = runD88({"extract", "-q", "-C", "out", imagePath(image)});
    ASSERT_NE(run.exitStatus, 1) << run.standardError;
    static web::ZipWriter zip;
    std::string archive;
    zip.start(append, &archive);
    const std::string folder = (work.path() / "out").string();
    const int32_t files =
        web::zipFolder(folder.c_str(), "image", run.standardError.c_str(), zip, noProgress);
    zip.finish();
    const support::FilesByPath written = support::filesUnder(work.path() / "out");
    // The count covers extracted files only, not folder entries or PROBLEMS.txt.
    EXPECT_EQ(files, static_cast<int32_t>(written.size()));
    const std::string path = (work.path() / "image.zip").string();
    ASSERT_TRUE(support::writeFile(path, support::Bytes(archive.begin(), archive.end())));
    std::map<std::string, std::string> zipped;
    const std::string listing = entriesOf(path);
    for (size_t from = 0, to; (to = listing.find('\n', from)) != std::string::npos; from = to + 1) {
      const std::string line = listing.substr(from, to - from);
      zipped[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
    }
    std::map<std::string, std::string> expected = {{"image/", ""}};
    for (const auto& [name, bytes] : written) {
      expected["image/" + name] = hexOf(bytes);
      // Each slash in a path calls for an entry for the folder above it: "a/b/c" expects
      // "image/a/" and "image/a/b/", both empty. Files sharing a folder set the same key again.
      for (size_t slash = name.find('/'); slash != std::string::npos;
           slash = name.find('/', slash + 1)) {
        expected["image/" + name.substr(0, slash + 1)] = "";
      }
    }
    if (!run.standardError.empty()) expected["image/PROBLEMS.txt"] = hexOf(run.standardError);
    EXPECT_EQ(zipped, expected);
    // The next image extracts into the same folder, so files left here would be counted as its
    // own.
    std::filesystem::remove_all(work.path() / "out");
  }
}

}  // namespace
