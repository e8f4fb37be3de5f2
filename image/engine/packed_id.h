// A sector ID (C, H, R, N) packed into one 32-bit number, as the reader's indexes hold it: C in
// the lowest byte, then H, R and N.
#pragma once

#include <cstdint>

#include "d88_records.h"

namespace image::engine {

inline uint32_t packId(uint32_t C, uint32_t H, uint32_t R, uint32_t N) {
  return C | (H << 8) | (R << 16) | (N << 24);
}
inline uint32_t packId(const SectorId& id) { return packId(id.C, id.H, id.R, id.N); }

inline SectorId unpackId(uint32_t packed) {
  SectorId id;
  id.C = static_cast<uint8_t>(packed & 0xFF);
  id.H = static_cast<uint8_t>((packed >> 8) & 0xFF);
  id.R = static_cast<uint8_t>((packed >> 16) & 0xFF);
  id.N = static_cast<uint8_t>(packed >> 24);
  return id;
}

// The sector number R of a packed ID.
inline uint32_t recordNumber(uint32_t packed) { return (packed >> 16) & 0xFF; }
// The cylinder and head of a packed ID: the packed ID of C and H alone.
inline uint32_t cylinderAndHead(uint32_t packed) { return packed & 0xFFFFu; }
// The packed ID with its sector number masked out: C, H and N.
inline uint32_t trackKey(uint32_t packed) { return packed & 0xFF00FFFFu; }

}  // namespace image::engine
