// A test fixture that writes image bytes to a scratch file and opens a reader on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "d88_builder.h"
#include "d88_image.h"
#include "scratch_directory.h"

namespace support {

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
  // The reader lives apart from the fixture: it is megabytes large, and a base class of the
  // fixture behind it would sit further from the object's start than the sanitizer's check of
  // dynamic types accepts.
  std::unique_ptr<image::D88Image> reader = std::make_unique<image::D88Image>();
  image::D88Image& image = *reader;
};

}  // namespace support
