// A test fixture with the reader under test and the plain walk side by side on one image file:
// every call can go through both and be compared.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "d88_builder.h"
#include "d88_image.h"
#include "image_file_fixture.h"
#include "reference_reader.h"
#include "search_bound.h"

namespace support {

class ReaderPairTest : public ImageFileTest {
 protected:
  // From now on the reader compared keeps only as much as these limits allow.
  void limitReader(const image::engine::ReaderLimits& limits) {
    subject = std::make_unique<image::D88Image>();
    image::engine::Probe::limit(*subject, limits);
  }
  void openBoth(const Bytes& file) {
    ASSERT_TRUE(subject->open(imageFile(file).c_str()));
    reference = std::make_unique<ReferenceReader>(file);
    ASSERT_EQ(subject->diskCount(), reference->diskCount());
  }
  void selectBoth(int32_t index) {
    EXPECT_EQ(subject->selectDisk(index), reference->selectDisk(index));
  }
  void rangeBoth(int32_t first, int32_t last) {
    subject->setSectorRange(first, last);
    reference->setSectorRange(first, last);
  }

  std::unique_ptr<image::D88Image> subject = std::make_unique<image::D88Image>();
  std::unique_ptr<ReferenceReader> reference;
};

}  // namespace support
