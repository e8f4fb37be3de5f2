#include "extraction_here.h"

#include <cstring>

#include "host_name.h"
#include "name_comparison.h"
#include "taken_names.h"

namespace d88::info {

int ExtractionHere::open(const char* directory, const platform::FileIdentity& image) {
  image_ = image;
  const int error = host::openFolder(directory, folder_);
  writable_ = error == 0 && host::folderWritable(folder_);
  return error;
}

const NotWrittenReason* ExtractionHere::refusalHere(const char* hostName) const {
  const host::NameInFolder seen = lookAtHostName(folder_, hostName);
  if (seen.exists && !seen.plainFile) return &kNotAPlainFile;
  if (seen.exists && seen.identity.sameFileAs(image_)) return &kTheImage;
  if (seen.exists && !seen.writable) return &kFileNotWritable;
  // An existing file can be written in a folder that takes no new ones.
  if (!seen.exists && !writable_) return &kFolderNotWritable;
  return nullptr;
}

void ExtractionHere::learnNames(image::D88Image& reader, walk::WalkBuffers& buffers) {
  disks_ = reader.diskCount();
  for (int32_t disk = 0; disk < disks_; ++disk) {
    reader.selectDisk(disk);
    reader.setSectorRange(walk::kFirstSector, walk::kLastSector);
    entries_[disk] = 0;
    walk::walkDirectory(reader, buffers, [&](const walk::WalkedEntry& entry) {
      std::memcpy(names_[disk][entry.index], entry.hostName, walk::kHostNameCapacity);
      refusals_[disk][entry.index] = refusalHere(entry.hostName);
      writes_[disk][entry.index] = walk::firstChunkRead(entry) &&
                                   host::isHostFileName(entry.hostName) &&
                                   refusals_[disk][entry.index] == nullptr;
      entries_[disk] = entry.index + 1;
    });
  }
}

void ExtractionHere::judge(DiskSurvey& survey) const {
  for (int32_t j = 0; j < survey.fileCount; ++j) {
    FileSurvey& file = survey.files[j];
    // Nothing is read of an unreadable file, so nothing is written, whatever the name.
    if (file.status != FileStatus::Ok && file.status != FileStatus::Short) continue;
    if (!host::isHostFileName(file.hostName)) {
      file.status = FileStatus::Refused;
      continue;
    }
    // The walk meets the entries of a disk in the order it met them when learning them.
    if (const NotWrittenReason* reason = refusals_[survey.index][j]) {
      file.status = FileStatus::NotWritten;
      file.reason = reason;
      continue;
    }
    // The next entry of the same name that is written takes the file's place.
    bool found = false;
    for (int32_t disk = survey.index; disk < disks_ && !found; ++disk) {
      for (int32_t k = disk == survey.index ? j + 1 : 0; k < entries_[disk] && !found; ++k) {
        if (!writes_[disk][k] || !host::hostNamesOneFile(names_[disk][k], file.hostName)) continue;
        file.replacedByDisk = disk;
        file.replacedByFile = k;
        found = true;
      }
    }
  }
}

}  // namespace d88::info
