/*
 * Compares and hashes names over their exact bytes, so equal names share a hash.
 */
#include <cstring>

#include "name_comparison.h"

namespace host {

uint32_t nameHash(const char* name) {
  uint32_t hash = kNameHashStart;
  for (const char* c = name; *c != '\0'; ++c) {
    // Without the cast, a byte from 0x80 up could sign-extend into the hash's upper bits.
    hash = (hash ^ static_cast<unsigned char>(*c)) * kNameHashPrime;
  }
  return hash;
}

bool namesOneFile(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool hostNamesOneFile(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace host
