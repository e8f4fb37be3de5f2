/*
 * Hands the bytes to the stream unconverted; length, not a terminator, ends them.
 */
#include "console_text.h"

namespace host {

void putText(const char* utf8, size_t length, std::FILE* stream) {
  std::fwrite(utf8, 1, length, stream);
}

}  // namespace host
