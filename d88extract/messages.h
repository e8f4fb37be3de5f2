// What the tool says on standard error. The Japanese messages are Shift_JIS bytes, written as
// bytes whatever the terminal's encoding.
#pragma once

namespace d88extract {

constexpr const char* kUsageFormat = "Usage: %s [d88file]\n";
// Shown in the usage message when the host passes no program name.
constexpr const char* kProgramName = "d88extract";

// "ファイルをオープンできません" and a line feed: the image file cannot be opened.
constexpr const char kOpenFailureMessage[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB"
    "\x82\xDC\x82\xB9\x82\xF1\n";

// "ファイルを読み込めません" and a line feed: some listed file could not be read whole from the
// image.
constexpr const char kReadFailureMessage[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9"
    "\x82\xF1\n";

// "ファイルを書き込めません" and a line feed: some listed file could not be written whole to
// the host, or the listing could not be written.
constexpr const char kWriteFailureMessage[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9"
    "\x82\xF1\n";

// Exit statuses: every listed file was written whole; the work could not start; some file was
// not read or not written whole, or the listing was not written.
constexpr int kExitSuccess = 0;
constexpr int kExitCannotStart = 1;
constexpr int kExitIncomplete = 2;

}  // namespace d88extract
