// The double-byte characters of code page 932 as one table built into the programs, so that a
// name decodes the same on every host whatever its C library or code pages hold.
#pragma once

#include <cstdint>

namespace host {

constexpr int32_t kCodePage932LeadCount = 60;    // 0x81 to 0x9F, then 0xE0 to 0xFC
constexpr int32_t kCodePage932TrailCount = 189;  // 0x40 to 0xFC
constexpr unsigned char kFirstTrailByte = 0x40;
constexpr unsigned char kLastTrailByte = 0xFC;

// The UTF-16 code unit of each lead and trail byte pair (all in the Basic Multilingual Plane),
// 0 where the code page defines no character.
extern const uint16_t kCodePage932DoubleBytes[kCodePage932LeadCount][kCodePage932TrailCount];

}  // namespace host
