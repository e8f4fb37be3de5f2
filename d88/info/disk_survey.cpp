/*
 * Gathers facts about a disk, its files and its tracks into structures the caller owns and may
 * reuse. surveyDisk selects the disk and records its header, file system and files.
 * surveyTrackListing and surveyAbsentTracks select nothing and work on whichever disk is current,
 * so their results depend on the selection made before them.
 */
#include "disk_survey.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "track_listing.h"

namespace d88::info {

namespace {

FileStatus statusOf(const walk::FileRun& run) {
  switch (readOutcomeOf(run)) {
    case walk::ReadOutcome::Unreadable:
      return FileStatus::Unreadable;
    case walk::ReadOutcome::Short:
      return FileStatus::Short;
    case walk::ReadOutcome::Whole:
      return FileStatus::Ok;
  }
  return FileStatus::Ok;
}

}  // namespace

void surveyDisk(image::D88Image& reader, walk::WalkBuffers& buffers, int32_t index,
                const file_systems::FileSystemChoice& choice, DiskSurvey& survey) {
  // index must be a disk the reader has, as everything below reads the current disk.
  reader.selectDisk(index);
  reader.setSectorRange(walk::kFirstSector, walk::kLastSector);
  survey.index = index;
  survey.offset = reader.currentDiskOffset();
  survey.size = reader.currentDiskSize();
  std::memcpy(survey.name, reader.diskName(), sizeof survey.name);
  survey.mediaType = reader.mediaType();
  survey.writeProtected = reader.writeProtect() > 0;
  survey.tracksPresent = 0;
  for (int32_t t = 0; t < image::D88DiskHeader::kTrackCount; ++t) {
    if (reader.trackPresent(t)) ++survey.tracksPresent;
  }

  // These are reset before the early return, so a reused survey shows no files of an earlier disk.
  // For a file system other than HalfTrack, Unreadable therefore means only that no directory was
  // walked here.
  survey.fileCount = 0;
  survey.directory = walk::DirectoryState::Unreadable;
  survey.fileSystem = file_systems::recogniseDisk(reader, choice);
  if (survey.fileSystem.fileSystem != file_systems::FileSystem::HalfTrack) return;
  survey.directory = walk::walkDirectory(reader, buffers, [&](const walk::WalkedEntry& entry) {
    // Every walked entry takes a slot, readable or not, because ExtractionHere::judge looks up
    // files[j] by the same position j. The walk must not yield more than kDirectoryEntryCount
    // entries.
    FileSurvey& file = survey.files[survey.fileCount++];
    file = FileSurvey();  // nothing of the disk surveyed before
    std::copy(std::begin(entry.hostName), std::end(entry.hostName), std::begin(file.hostName));
    file.start = entry.start;
    file.header = entry.header;
    file.headerShown = entry.firstSectorBytes > 0;
    // The same run d88extract reads before it writes.
    const walk::FileRun run = readFileRun(reader, entry, buffers);
    file.bytesReadable = run.contents;
    file.status = statusOf(run);
    if (!run.whole) file.stop = stopOf(reader, run.end);
  });
}

void checkOwn(TrackCheck& check, const image::D88SectorHeader& header) {
  const uint8_t R = header.id.R;
  // The test comes before the mark: the first record numbered 5 sets present only, and the second
  // sets repeated as well.
  if (check.present[R]) check.repeated[R] = true;
  check.present[R] = true;
  // These flags stay set once any record with this number differs, even if another copy of it is
  // regular.
  if (header.id.N != walk::kSectorSizeCode) check.otherCode[R] = true;
  if (header.dataSize != walk::kSectorSize) check.otherSize[R] = true;
}

bool surveyTrackListing(image::D88Image& reader, int32_t index, TrackSurvey& survey) {
  if (!reader.trackPresent(index)) return false;
  // The reset has to precede the listing, which is built on this survey and fills it.
  survey = TrackSurvey();
  survey.index = index;
  // Tracks alternate between the two heads: index 5 is cylinder 2, head 1.
  TrackListing listing(survey, static_cast<uint8_t>(index / 2), static_cast<uint8_t>(index % 2));
  // The walk runs to its end before finish is entered, since its result is the argument.
  listing.finish(reader.walkListing(index, listing));
  return true;
}

void surveyAbsentTracks(const image::D88Image& reader, AbsentTracks& absent) {
  absent.count = 0;
  for (int32_t t = 0; t < image::D88DiskHeader::kTrackCount; ++t) {
    const TrackAbsence* absence = absenceOf(reader, t);
    if (absence == nullptr) continue;
    AbsentTracks::Run* last = absent.count > 0 ? &absent.runs[absent.count - 1] : nullptr;
    // Reasons are compared by address, so a run grows only while absenceOf returns the same
    // object. Tracks 80 to 82 absent for one reason make one run; if 81 is present, they make two.
    if (last != nullptr && last->absence == absence && last->last == t - 1) {
      last->last = t;
      continue;
    }
    // A run covers at least one track, so the array with a place for each track cannot overflow.
    absent.runs[absent.count++] = {t, t, absence};
  }
}

}  // namespace d88::info
