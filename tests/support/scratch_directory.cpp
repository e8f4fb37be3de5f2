/*
 * Makes a fresh directory under the system's temporary path and removes it with its contents on
 * destruction. The clock stamp and a process-wide counter form the name.
 */
#include "scratch_directory.h"

#include <atomic>
#include <chrono>
#include <system_error>

namespace support {

namespace {
std::atomic<unsigned> created{0};
}

ScratchDirectory::ScratchDirectory() {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (unsigned attempt = 0;; ++attempt) {
    path_ = std::filesystem::temp_directory_path() /
            ("d88test-" + std::to_string(stamp) + "-" + std::to_string(created++));
    std::error_code error;
    // An existing directory gives false, so it is never shared; the next attempt takes a new
    // counter value.
    if (std::filesystem::create_directory(path_, error)) return;
    if (attempt > 100) throw std::filesystem::filesystem_error("scratch directory", path_, error);
  }
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code neither call throws for a file system error, which matters in a destructor.
  std::error_code error;
  // Files a test made read-only or unwritable must not keep the directory alive.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

}  // namespace support
