// The one test fixture that runs a built program, d88extract or d88, on an image in a fresh,
// empty working directory and shows what it left there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "d88_builder.h"
#include "process_runner.h"
#include "scratch_directory.h"

namespace support {

inline const std::string kToolPath = nativePath(D88EXTRACT_PATH);
inline const std::string kD88Path = nativePath(D88_PATH);

class ToolRunTest : public ::testing::Test {
 protected:
  // Writes the image where the programs read it, apart from the working directory.
  std::string imagePath(const Bytes& image) {
    const std::string path = images / "image.d88";
    EXPECT_TRUE(writeFile(path, image));
    return path;
  }

  // Runs d88extract with exactly these arguments in the working directory.
  ProcessResult runExtract(const std::vector<std::string>& arguments, ProcessOptions options = {}) {
    std::vector<std::string> argv = {kToolPath};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    options.workingDirectory = work.path().string();
    return runProcess(kToolPath, argv, options);
  }

  // Runs d88extract on the image.
  ProcessResult extract(const Bytes& image, ProcessOptions options = {}) {
    return runExtract({imagePath(image)}, options);
  }

  // Runs d88 with exactly these arguments (the verb first) in the working directory.
  ProcessResult runD88(const std::vector<std::string>& arguments, ProcessOptions options = {}) {
    std::vector<std::string> argv = {kD88Path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    options.workingDirectory = work.path().string();
    return runProcess(kD88Path, argv, options);
  }

  // Runs d88 info with the arguments, then the image path, in the working directory, in a UTF-8
  // locale where the platform has one.
  ProcessResult info(const Bytes& image, const std::vector<std::string>& arguments = {},
                     ProcessOptions options = {}) {
    options.environment.push_back({"LC_ALL", "C.UTF-8"});
    std::vector<std::string> verbArguments = {"info"};
    verbArguments.insert(verbArguments.end(), arguments.begin(), arguments.end());
    verbArguments.push_back(imagePath(image));
    return runD88(verbArguments, options);
  }

  // Every entry of the working directory: regular files with their bytes; anything else is
  // named with a mark of its kind.
  std::map<std::string, Bytes> workFiles() const {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(work.path())) {
      const std::string name = nameBytes(entry.path().filename());
      if (entry.is_symlink() || !entry.is_regular_file()) {
        files[name + " (not a regular file)"] = {};
        continue;
      }
      files[name] = contentsOf(entry.path());
    }
    return files;
  }

  static Bytes contentsOf(const std::filesystem::path& path) {
    const std::string bytes = readWholeFile(path);
    return Bytes(bytes.begin(), bytes.end());
  }

  ScratchDirectory images;
  ScratchDirectory work;
};

}  // namespace support
