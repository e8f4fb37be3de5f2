// A test fixture that writes image bytes to a scratch file and opens a reader on it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "d88_builder.h"
#include "d88_image.h"
#include "scratch_directory.h"

namespace d88test {

class ImageFileTest : public ::testing::Test {
 protected:
  std::string imageFile(const Bytes& bytes, const std::string& name = "image.d88") {
    const std::string path = directory / name;
    EXPECT_TRUE(writeFile(path, bytes));
    return path;
  }
  void openImage(const Bytes& bytes) { ASSERT_TRUE(image.open(imageFile(bytes).c_str())); }
  // Opens an image of one disk and makes it current.
  void selectOnly(const Bytes& disk) {
    openImage(disk);
    ASSERT_TRUE(image.selectDisk(0));
  }

  ScratchDirectory directory;
  d88::D88Image image;
};

}  // namespace d88test
