// What d88extract would meet in the folder it extracts into, looked at without writing: what
// stands there under the names of the entries, whether the folder takes new files, and which
// entries a later entry of the same name would replace.
#pragma once

#include <cstdint>

#include "disk_survey.h"
#include "file_identity.h"
#include "output_folder.h"

namespace d88::info {

class ExtractionHere {
 public:
  // Opens the folder for looking; 0, or the system's error number.
  int open(const char* directory, const platform::FileIdentity& image);
  void close() { host::closeFolder(folder_); }

  // Learns the name of every entry of every disk, what stands under it in the folder, and
  // whether d88extract writes its file.
  void learnNames(image::D88Image& reader, walk::WalkBuffers& buffers);

  // Gives every file of the surveyed disk that d88extract would write whole or in part what
  // it would meet here: not written, with the reason, or replaced by a later entry.
  void judge(DiskSurvey& survey) const;

 private:
  // Why d88extract would not write a file of this name here; none when it would.
  const NotWrittenReason* refusalHere(const char* hostName) const;

  host::Folder folder_;
  bool writable_ = true;
  platform::FileIdentity image_;
  int32_t disks_ = 0;
  int32_t entries_[image::D88Image::kMaxDisks] = {};
  char names_[image::D88Image::kMaxDisks][walk::kDirectoryEntryCount][walk::kHostNameCapacity] = {};
  bool writes_[image::D88Image::kMaxDisks][walk::kDirectoryEntryCount] = {};
  // What stands in the folder under each entry's name, looked at once.
  const NotWrittenReason* refusals_[image::D88Image::kMaxDisks][walk::kDirectoryEntryCount] = {};
};

}  // namespace d88::info
