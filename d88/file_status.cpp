/*
 * Words a file's status, composing in the caller's buffer only where counts or a reason follow the
 * phrase.
 */
#include "file_status.h"

#include <cinttypes>
#include <cstdio>

namespace d88 {

const char* statusText(FileStatus status, int64_t bytesRead, int64_t size, const char* reason,
                       char (&text)[kStatusTextCapacity]) {
  const char* phrase = wordsOf(status).phrase;
  if (status == FileStatus::Short) {
    std::snprintf(text, sizeof text, "%s: %" PRId64 " of %" PRId64 " bytes", phrase, bytesRead,
                  size);
    return text;
  }
  if (reason != nullptr) {
    std::snprintf(text, sizeof text, "%s: %s", phrase, reason);
    return text;
  }
  // Nothing was put into text on this path, so callers must read the returned pointer.
  return phrase;
}

}  // namespace d88
