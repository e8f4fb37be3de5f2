// What became of a listed file, or what d88extract would make of it, and the words that every
// verb and report uses for it: one table, so that d88 info, its totals, its JSON and d88 extract
// say the same.
#pragma once

#include <cstdint>

namespace d88 {

enum class FileStatus {
  Ok,          // written whole
  Short,       // its run stops early: the bytes read are written
  Unreadable,  // nothing of it could be read, so nothing is written
  Refused,     // d88extract would not write it here: the host refuses its name
  Kept,        // a file of its name existed before the run and is kept as it was
  NotWritten,  // the host refused to create or write it; followed by the reason
};

struct FileStatusWords {
  FileStatus status;
  const char* word;    // in the totals and in JSON: "ok", "short", ...
  const char* phrase;  // in the text lines; "short" is followed by its counts
};

// Every status in the order of the enum, which the totals list them in.
constexpr FileStatusWords kFileStatusWords[] = {
    {FileStatus::Ok, "ok", "ok"},
    {FileStatus::Short, "short", "short"},
    {FileStatus::Unreadable, "unreadable", "unreadable"},
    {FileStatus::Refused, "not written", "not written: name refused"},
    {FileStatus::Kept, "kept", "exists, kept"},
    {FileStatus::NotWritten, "not written", "not written"},
};
constexpr int32_t kFileStatusCount = sizeof kFileStatusWords / sizeof kFileStatusWords[0];

constexpr const FileStatusWords& wordsOf(FileStatus status) {
  return kFileStatusWords[static_cast<int32_t>(status)];
}

static_assert(wordsOf(FileStatus::Ok).status == FileStatus::Ok &&
                  wordsOf(FileStatus::Short).status == FileStatus::Short &&
                  wordsOf(FileStatus::Unreadable).status == FileStatus::Unreadable &&
                  wordsOf(FileStatus::Refused).status == FileStatus::Refused &&
                  wordsOf(FileStatus::Kept).status == FileStatus::Kept &&
                  wordsOf(FileStatus::NotWritten).status == FileStatus::NotWritten,
              "the table holds every status at the place of its value");

// Why d88extract would not write a file it can read, as scripts and people read it.
struct NotWrittenReason {
  const char* code;
  const char* phrase;
};
constexpr NotWrittenReason kNameRefused{"name-refused", "name refused"};
constexpr NotWrittenReason kNotAPlainFile{"not-a-plain-file",
                                          "a link, directory or device stands under its name"};
constexpr NotWrittenReason kTheImage{"the-image", "the image stands under its name"};
constexpr NotWrittenReason kFileNotWritable{"file-not-writable", "the file cannot be written"};
constexpr NotWrittenReason kFolderNotWritable{"folder-not-writable",
                                              "the folder cannot be written"};

constexpr int32_t kStatusTextCapacity = 96;

// The phrase of a status as a line shows it: "short: 763 of 2000 bytes" with the content bytes
// read and the file's size, "not written: " with reason, the phrase alone otherwise.
const char* statusText(FileStatus status, int64_t bytesRead, int64_t size, const char* reason,
                       char (&text)[kStatusTextCapacity]);

}  // namespace d88
