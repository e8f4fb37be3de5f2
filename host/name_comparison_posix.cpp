#include <cstring>

#include "name_comparison.h"

namespace host {

namespace {

// FNV-1a, 32 bits.
constexpr uint32_t kHashStart = 2166136261u;
constexpr uint32_t kHashPrime = 16777619u;

}  // namespace

uint32_t nameHash(const char* name) {
  uint32_t hash = kHashStart;
  for (const char* c = name; *c != '\0'; ++c) {
    hash = (hash ^ static_cast<unsigned char>(*c)) * kHashPrime;
  }
  return hash;
}

bool namesOneFile(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool hostNamesOneFile(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace host
