// The files the page saves, and their paths, are those d88 extract writes into a new folder:
// the walk over the image in the page's code against the program run on the same image.
#include "new_folder_extraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "d88_image.h"
#include "file_system_builder.h"
#include "page_images.h"
#include "tool_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using support::Bytes;
using Tree = std::map<std::string, Bytes>;

Bytes sample() {
  const std::string bytes = support::readWholeFile(support::nativePath(SAMPLE_IMAGE_PATH));
  return Bytes(bytes.begin(), bytes.end());
}

// Every file the sink is handed, by its path.
class Collect final : public web::FileSink {
 public:
  bool take(const web::ExtractedFile& file) override {
    files[file.path] = Bytes(file.bytes, file.bytes + file.size);
    return true;
  }
  Tree files;
};

class NewFolderExtractionTest : public support::ToolRunTest {
 protected:
  // What d88 extract leaves in a new folder, by path below it.
  Tree extracted(const Bytes& image) {
    const std::string path = imagePath(image);
    runD88({"extract", "-q", "-C", "out", path});
    Tree files;
    const fs::path out = work.path() / "out";
    if (!fs::exists(out)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
      if (!entry.is_regular_file()) continue;
      files[fs::relative(entry.path(), out).generic_u8string()] = contentsOf(entry.path());
    }
    fs::remove_all(out);
    return files;
  }

  Tree walked(const Bytes& image) {
    static image::D88Image reader;
    static walk::WalkBuffers buffers;
    static d88::NewFolderPaths paths;
    Collect sink;
    EXPECT_TRUE(reader.open(imagePath(image).c_str()));
    web::extractIntoNewFolder(reader, buffers, paths, sink);
    reader.open();
    return sink.files;
  }
};

TEST_F(NewFolderExtractionTest, TheFilesAndPathsAreThoseD88ExtractWrites) {
  const Bytes flatNames = support::FileSystemDisk()
                              .file({"X", 0, {1}})
                              .file({"x", 1, {2}})
                              .file({"X_2", 2, {3}})
                              .file({"X", 3, {4}})
                              .build();
  for (const Bytes& image : {sample(), support::pageTestImage(), flatNames}) {
    const Tree expected = extracted(image);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(walked(image), expected);
  }
}

TEST_F(NewFolderExtractionTest, ASinkThatHasWhatItWantedEndsTheWalk) {
  static image::D88Image reader;
  static walk::WalkBuffers buffers;
  static d88::NewFolderPaths paths;
  class FirstOnly final : public web::FileSink {
   public:
    bool take(const web::ExtractedFile& file) override {
      ++taken;
      path = file.path;
      return false;
    }
    int taken = 0;
    std::string path;
  } sink;
  ASSERT_TRUE(reader.open(imagePath(support::pageTestImage()).c_str()));
  EXPECT_EQ(web::extractIntoNewFolder(reader, buffers, paths, sink), 1);
  EXPECT_EQ(sink.taken, 1);
  EXPECT_EQ(sink.path, "disk00/README");
  reader.open();
}

}  // namespace
