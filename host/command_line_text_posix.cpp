/*
 * Copies the bytes with no conversion.
 */
#include <cstring>

#include "command_line_text.h"

namespace host {

bool commandLineTextAsUtf8(const char* text, char* utf8, int32_t capacity) {
  const size_t length = std::strlen(text);
  // The terminator needs a byte too: capacity 8 takes 7 at most.
  if (length >= static_cast<size_t>(capacity)) return false;
  std::memcpy(utf8, text, length + 1);
  return true;
}

}  // namespace host
