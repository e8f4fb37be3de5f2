// What the programs must make of an image, taken from the plain reading of its bytes
// (reference_reader.h) along the file system's rules, apart from the product's walk: every
// disk's directory entries, each with its host name, its header as the listing shows it and the
// bytes its run delivers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

struct ReferenceEntry {
  int32_t disk = 0;
  int32_t diskOffset = 0;
  int32_t index = 0;          // in the directory
  std::string hostName;       // the name bytes up to a space, 0x00 as '_'
  int32_t firstSectorBytes = 0;  // bytes of the first sector read, 0 to 256
  int32_t fileSize = 0;       // from the header, 0xFFFF taken as 256
  int32_t memoryOffset = 0;
  int32_t delivered = 0;      // bytes of whole sectors of the run, header included
  std::vector<uint8_t> contents;  // the content bytes the run delivers, at most fileSize
  bool whole = false;
};

// Every listed entry of every disk of the image, disk by disk.
std::vector<ReferenceEntry> referenceEntries(const std::vector<uint8_t>& image);

}  // namespace support
