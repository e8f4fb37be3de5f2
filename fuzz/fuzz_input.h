// What the fuzz targets share: the image file that an input becomes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A fresh private directory for the target's files, made once per process.
const std::string& scratchRoot();

// Writes the input as the image file and returns its path; aborts when it cannot.
const std::string& writeImage(const uint8_t* data, size_t size);

// Ends the process loudly: the fuzzer reports it as a crash with the input that caused it.
[[noreturn]] void fail(const char* what);

}  // namespace fuzz
