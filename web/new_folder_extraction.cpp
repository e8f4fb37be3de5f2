/*
 * Walks the disks of an image and hands each file that reads at least in part to a sink, under the
 * path built for it. The reader, buffers and paths belong to the caller and are reused from file
 * to file.
 */
#include "new_folder_extraction.h"

#include "file_system_walk.h"
#include "written_name.h"

namespace web {

int32_t extractIntoNewFolder(image::D88Image& reader, walk::WalkBuffers& buffers,
                             d88::NewFolderPaths& paths, FileSink& sink) {
  paths.start(reader.diskCount(), false);
  int32_t files = 0;
  bool going = true;
  for (int32_t disk = 0; disk < reader.diskCount() && going; ++disk) {
    reader.selectDisk(disk);
    reader.setSectorRange(walk::kFirstSector, walk::kLastSector);
    if (!paths.startDisk(disk, reader.currentDiskOffset())) continue;
    int32_t listed = 0;
    walk::walkDirectory(reader, buffers, [&](const walk::WalkedEntry& entry) {
      // Counted before any return, so a file that cannot be read still uses up its number.
      const int32_t index = listed++;
      // The directory walk has no way to stop early, so later entries are passed over here.
      if (!going) return;
      const walk::FileRun run = walk::readFileRun(reader, entry, buffers);
      const bool written = walk::readOutcomeOf(run) != walk::ReadOutcome::Unreadable;
      const d88::NewFolderPath path = paths.next(
          disk, index, d88::writtenName(entry.hostName, false, d88::kHostRules), written);
      if (!written) return;
      ExtractedFile file;
      file.disk = disk;
      file.file = index;
      file.path = path.listed;
      // Points into the shared buffer, which the next file overwrites: the sink must use the bytes
      // before it returns.
      file.bytes = buffers.extractBuffer + walk::FileHeader::kSize;
      file.size = run.contents;
      file.whole = run.whole;
      ++files;
      going = sink.take(file);
    });
  }
  return files;
}

}  // namespace web
