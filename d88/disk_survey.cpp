/*
 * Gathers what a disk and its tracks hold into structures the caller owns and may use again, and
 * prints nothing. The disk survey selects the disk in the reader, then takes its header fields and
 * walks its directory, judging each file as it goes. The track survey reads from whichever disk
 * the reader has selected, so the selection must come first.
 */
#include "disk_survey.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "host_name.h"

namespace tool {

namespace {

// The order of the tests ranks the results: a run cut short under a name the host refuses counts
// as Refused, not Short.
FileStatus statusOf(const FileRun& run, const char* hostName) {
  const ReadOutcome read = readOutcomeOf(run);
  // Nothing is read, so nothing is written, whatever the name.
  if (read == ReadOutcome::Unreadable) return FileStatus::Unreadable;
  if (!isHostFileName(hostName)) return FileStatus::Refused;
  return read == ReadOutcome::Short ? FileStatus::Short : FileStatus::Ok;
}

}  // namespace

void surveyDisk(d88::D88Image& reader, int32_t index, DiskSurvey& survey) {
  reader.selectDisk(index);
  reader.setSectorRange(kFirstSector, kLastSector);
  survey.index = index;
  survey.offset = reader.currentDiskOffset();
  survey.size = reader.currentDiskSize();
  std::memcpy(survey.name, reader.diskName(), sizeof survey.name);
  survey.mediaType = reader.mediaType();
  survey.writeProtected = reader.writeProtect() > 0;
  survey.tracksPresent = 0;
  for (int32_t t = 0; t < d88::D88DiskHeader::kTrackCount; ++t) {
    if (reader.trackPresent(t)) ++survey.tracksPresent;
  }

  survey.fileCount = 0;
  survey.directory = walkDirectory(reader, [&](const WalkedEntry& entry) {
    // Entries from fileCount on may still hold an earlier disk's files.
    FileSurvey& file = survey.files[survey.fileCount++];
    std::copy(std::begin(entry.hostName), std::end(entry.hostName), std::begin(file.hostName));
    file.start = entry.start;
    file.header = entry.header;
    // The same run d88extract reads before it writes.
    const FileRun run = readFileRun(reader, entry);
    file.bytesReadable = run.contents;
    file.status = statusOf(run, entry.hostName);
  });
}

// Returns false for an absent track and leaves survey as it was, so its contents count only after
// true.
bool surveyTrack(d88::D88Image& reader, int32_t index, TrackSurvey& survey) {
  if (!reader.trackPresent(index)) return false;
  survey.index = index;
  const int32_t room = TrackSurvey::kMostRecords;
  survey.records =
      reader.readSectorIds(index, survey.ids, sizeof survey.ids) / d88::SectorId::kSize;
  reader.readSectorHeaders(index, survey.headers, room);
  // A full buffer looks the same whether the track ends there or goes on, so exactly room records
  // also count as not all listed.
  survey.allListed = survey.records < room;

  TrackCheck& check = survey.check;
  check = TrackCheck();
  // Two sides per cylinder: track 37 expects C 18 and H 1.
  const auto C = static_cast<uint8_t>(index / 2);
  const auto H = static_cast<uint8_t>(index % 2);
  for (int32_t k = 0; k < survey.records; ++k) {
    const d88::D88SectorHeader& header = survey.headers[k];
    const int32_t count = header.sectorCount;
    // The first record sets both bounds, so the reset value never takes part; foreign records
    // count here too.
    check.lowestCount = k == 0 ? count : std::min(check.lowestCount, count);
    check.highestCount = k == 0 ? count : std::max(check.highestCount, count);
    if (header.id.C != C || header.id.H != H) {
      ++check.foreignRecords;
      // Skipped before R is noted, so a foreign record never makes a sector look present or
      // repeated.
      continue;
    }
    const uint8_t R = header.id.R;
    if (check.present[R]) check.repeated[R] = true;
    check.present[R] = true;
    if (header.id.N != kSectorSizeCode) check.otherCode[R] = true;
    if (header.dataSize != kSectorSize) check.otherSize[R] = true;
  }
  return true;
}

}  // namespace tool
