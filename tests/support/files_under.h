// The plain files under a folder, by their paths from it ("/" between folders, UTF-8), with
// their bytes, and, where asked, their modification times in seconds since 1970.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "d88_builder.h"

namespace support {

using FilesByPath = std::map<std::string, Bytes>;

// None where the folder is not there.
FilesByPath filesUnder(const std::filesystem::path& root,
                       std::map<std::string, int64_t>* times = nullptr);

}  // namespace support
