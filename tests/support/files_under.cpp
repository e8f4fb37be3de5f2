/*
 * Walks a folder recursively into a map from relative path to contents, so that two trees can be
 * compared with one another.
 */
#include "files_under.h"

#include "file_time.h"
#include "process_runner.h"

namespace support {

FilesByPath filesUnder(const std::filesystem::path& root, std::map<std::string, int64_t>* times) {
  namespace fs = std::filesystem;
  FilesByPath files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), root).generic_u8string();
    const std::string bytes = readWholeFile(entry.path());
    files[name] = Bytes(bytes.begin(), bytes.end());
    // Entries are added to times; what the caller left in it stays.
    if (times != nullptr) (*times)[name] = modificationSeconds(entry.path());
  }
  return files;
}

}  // namespace support
