#include "disk_survey.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "host_name.h"

namespace d88::info {

namespace {

FileStatus statusOf(const walk::FileRun& run, const char* hostName) {
  const walk::ReadOutcome read = readOutcomeOf(run);
  // Nothing is read, so nothing is written, whatever the name.
  if (read == walk::ReadOutcome::Unreadable) return FileStatus::Unreadable;
  if (!host::isHostFileName(hostName)) return FileStatus::Refused;
  return read == walk::ReadOutcome::Short ? FileStatus::Short : FileStatus::Ok;
}

}  // namespace

void surveyDisk(image::D88Image& reader, walk::WalkBuffers& buffers, int32_t index,
                DiskSurvey& survey) {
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

  survey.fileCount = 0;
  survey.directory = walk::walkDirectory(reader, buffers, [&](const walk::WalkedEntry& entry) {
    FileSurvey& file = survey.files[survey.fileCount++];
    file = FileSurvey();  // nothing of the disk surveyed before
    std::copy(std::begin(entry.hostName), std::end(entry.hostName), std::begin(file.hostName));
    file.start = entry.start;
    file.header = entry.header;
    // The same run d88extract reads before it writes.
    const walk::FileRun run = readFileRun(reader, entry, buffers);
    file.bytesReadable = run.contents;
    file.status = statusOf(run, entry.hostName);
    if (!run.whole) {
      // Without its header, the run wanted is at least its first sector.
      const int32_t wanted = entry.firstSectorRead ? walk::FileHeader::kSize + entry.header.fileSize
                                                   : walk::kSectorSize;
      file.stop = whereRunStops(reader, entry.start, wanted);
    }
  });
}

namespace {

// Takes a record of the track's own cylinder and head into its check.
void checkOwn(TrackCheck& check, const image::D88SectorHeader& header) {
  const uint8_t R = header.id.R;
  if (check.present[R]) check.repeated[R] = true;
  check.present[R] = true;
  if (header.id.N != walk::kSectorSizeCode) check.otherCode[R] = true;
  if (header.dataSize != walk::kSectorSize) check.otherSize[R] = true;
}

// Takes every record of a track's listing walk into its survey.
class TrackWalk final : public image::SectorHeaderVisitor {
 public:
  explicit TrackWalk(TrackSurvey& survey) : survey_(survey) {}

  void record(const image::D88SectorHeader& header) override {
    const int32_t k = survey_.records++;
    if (k < TrackSurvey::kMostIds) survey_.ids[survey_.idCount++] = header.id;
    addToRuns(header.id);
    check(header, k);
    lastCount_ = header.sectorCount;
  }

  // The sector count of the last record walked.
  int32_t lastCount() const { return lastCount_; }

  // Closes the run the walk was in.
  void finish() {
    if (inRun_) addRun(current_);
    inRun_ = false;
  }

 private:
  void addToRuns(const image::SectorId& id) {
    const bool continues = inRun_ && id.C == current_.C && id.H == current_.H &&
                           id.N == current_.N && id.R == current_.lastR + 1;
    if (continues) {
      ++current_.lastR;
      return;
    }
    finish();
    current_ = IdRun();
    current_.repeats = 1;
    current_.C = id.C;
    current_.H = id.H;
    current_.N = id.N;
    current_.firstR = current_.lastR = id.R;
    inRun_ = true;
  }

  void addRun(const IdRun& run) {
    IdRun* last = survey_.runCount > 0 ? &survey_.runs[survey_.runCount - 1] : nullptr;
    const bool again = last != nullptr && survey_.recordsBeyondRuns == 0 && last->C == run.C &&
                       last->H == run.H && last->N == run.N && last->firstR == run.firstR &&
                       last->lastR == run.lastR;
    if (again) {
      ++last->repeats;
    } else if (survey_.runCount < TrackSurvey::kMostRuns && survey_.recordsBeyondRuns == 0) {
      survey_.runs[survey_.runCount++] = run;
    } else {
      survey_.recordsBeyondRuns += run.recordsOnce();
    }
  }

  void check(const image::D88SectorHeader& header, int32_t k) {
    TrackCheck& check = survey_.check;
    const int32_t count = header.sectorCount;
    if (k == 0 && count == 0) check.hidden = true;
    check.lowestCount = k == 0 ? count : std::min(check.lowestCount, count);
    check.highestCount = k == 0 ? count : std::max(check.highestCount, count);
    if (header.id.C != survey_.index / 2 || header.id.H != survey_.index % 2) {
      ++check.foreignRecords;
      return;
    }
    checkOwn(check, header);
  }

  TrackSurvey& survey_;
  IdRun current_;
  bool inRun_ = false;
  int32_t lastCount_ = 0;
};

// Takes the parts of a track's listing walk, as the reader's listing indexes give them, into its
// survey: the same survey as TrackWalk's, record for record.
class TrackParts final : public image::ListingSurvey {
 public:
  explicit TrackParts(TrackSurvey& survey) : survey_(survey) {}

  bool leading(const image::D88SectorHeader& header) override {
    if (survey_.idCount == 0 && header.sectorCount == 0) survey_.check.hidden = true;
    survey_.ids[survey_.idCount++] = header.id;
    return survey_.idCount < TrackSurvey::kMostIds;
  }
  void own(const image::D88SectorHeader& header) override { checkOwn(survey_.check, header); }
  bool group(const image::RunGroup& group) override {
    if (survey_.runCount == TrackSurvey::kMostRuns) return false;
    IdRun& run = survey_.runs[survey_.runCount++];
    run.C = group.first.C;
    run.H = group.first.H;
    run.N = group.first.N;
    run.firstR = group.first.R;
    run.lastR = static_cast<uint8_t>(group.lastR);
    run.repeats = group.repeats;
    inRuns_ += run.recordsOnce() * group.repeats;
    return true;
  }

  // The records the runs shown hold.
  int32_t inRuns() const { return inRuns_; }

 private:
  TrackSurvey& survey_;
  int32_t inRuns_ = 0;
};

}  // namespace

bool surveyTrackListing(image::D88Image& reader, int32_t index, TrackSurvey& survey) {
  if (!reader.trackPresent(index)) return false;
  survey = TrackSurvey();
  survey.index = index;
  TrackParts parts(survey);
  const image::ListingTotals totals = reader.surveyListing(
      index, static_cast<uint8_t>(index / 2), static_cast<uint8_t>(index % 2), parts);
  survey.records = totals.records;
  survey.recordsBeyondRuns = totals.records - parts.inRuns();
  survey.check.foreignRecords = totals.records - totals.ownRecords;
  survey.check.lowestCount = totals.lowestCount;
  survey.check.highestCount = totals.highestCount;
  survey.walkCut =
      totals.records == image::D88Image::kMostTrackRecords && totals.lastCount != totals.records;
  return true;
}

bool surveyTrack(image::D88Image& reader, int32_t index, TrackSurvey& survey) {
  if (!reader.trackPresent(index)) return false;
  survey = TrackSurvey();
  survey.index = index;
  TrackWalk walk(survey);
  reader.visitSectorHeaders(index, walk);
  walk.finish();
  // The walk ends at a record whose count equals the records walked, at the end of the image,
  // or, cut, at the most records a listing takes.
  survey.walkCut =
      survey.records == image::D88Image::kMostTrackRecords && walk.lastCount() != survey.records;
  return true;
}

void surveyAbsentTracks(const image::D88Image& reader, AbsentTracks& absent) {
  absent.count = 0;
  for (int32_t t = 0; t < image::D88DiskHeader::kTrackCount; ++t) {
    const TrackAbsence* absence = absenceOf(reader, t);
    if (absence == nullptr) continue;
    AbsentTracks::Run* last = absent.count > 0 ? &absent.runs[absent.count - 1] : nullptr;
    if (last != nullptr && last->absence == absence && last->last == t - 1) {
      last->last = t;
      continue;
    }
    absent.runs[absent.count++] = {t, t, absence};
  }
}

}  // namespace d88::info
