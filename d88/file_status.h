// What d88extract would make of a listed file, and the words that every report uses for it: one
// table, so that the text report, its totals and the JSON report say the same.
#pragma once

#include <cstdint>

namespace tool {

enum class FileStatus {
  Ok,          // d88extract would write it whole
  Short,       // its run stops early: d88extract would write bytesReadable of its bytes
  Unreadable,  // its first sector is missing: d88extract would write nothing
  Refused,     // d88extract would not write it here: the host refuses its name
};

struct FileStatusWords {
  FileStatus status;
  const char* word;    // in the totals and in JSON: "ok", "short", ...
  const char* phrase;  // in the text report's status column; "short" is followed by its counts
};

// Every status in the order of the enum, which the totals list them in.
constexpr FileStatusWords kFileStatusWords[] = {
    {FileStatus::Ok, "ok", "ok"},
    {FileStatus::Short, "short", "short"},
    {FileStatus::Unreadable, "unreadable", "unreadable"},
    {FileStatus::Refused, "refused", "not written: name refused"},
};
constexpr int32_t kFileStatusCount = sizeof kFileStatusWords / sizeof kFileStatusWords[0];

constexpr const FileStatusWords& wordsOf(FileStatus status) {
  return kFileStatusWords[static_cast<int32_t>(status)];
}

static_assert(wordsOf(FileStatus::Ok).status == FileStatus::Ok &&
                  wordsOf(FileStatus::Short).status == FileStatus::Short &&
                  wordsOf(FileStatus::Unreadable).status == FileStatus::Unreadable &&
                  wordsOf(FileStatus::Refused).status == FileStatus::Refused,
              "the table holds every status at the place of its value");

}  // namespace tool
