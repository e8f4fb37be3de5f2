// The command's messages on standard error, as the Shift_JIS bytes it writes.
#pragma once

#include <string>

namespace support {

// "ファイルをオープンできません": the image cannot be opened.
inline const std::string kOpenFailure(
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB"
    "\x82\xDC\x82\xB9\x82\xF1\x0A");
// "ファイルを読み込めません": some listed file was not read whole.
inline const std::string kReadFailure(
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9"
    "\x82\xF1\x0A");
// "ファイルを書き込めません": some listed file, or the listing, was not written whole.
inline const std::string kWriteFailure(
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9"
    "\x82\xF1\x0A");

}  // namespace support
