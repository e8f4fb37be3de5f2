// How d88 info writes what it surveyed: as text for people or as one JSON document for scripts.
// The command calls beginImage, then for every disk disk, track for each present track when
// sectors are asked for, and files, up to a disk the scan finds again, which foundAgain says
// once; then endImage with the image's own warnings and its verdict. Of a file that is no
// image, no disk is reported, unless for d88extract, which meets every disk. A disk of a file
// system with folders (FAT12) has treeBegin, treeEntry for each entry and folder problem, and
// treeEnd instead of files.
#pragma once

#include <cstdint>
#include <cstdio>

#include "disk_survey.h"
#include "image_warnings.h"
#include "name_text.h"
#include "tree_survey.h"

namespace d88::info {

// What the warnings of an image and of its disks, and its files, say of it as a whole.
enum class Verdict {
  Sound,         // no warning, and every file whole
  Damaged,       // some warning
  DamagedFiles,  // no warning, but some file is short or unreadable
  NotD88,        // it is no D88 image (image_judgement.h)
};

// Whom the report answers for: d88 extract, writing into a new folder, which takes every name
// and writes every file it can read; or d88extract, writing into the folder given.
enum class ReportFor {
  D88Extract,
  D88extractHere,
};

class InfoReport {
 public:
  virtual ~InfoReport() = default;
  // whyNotAnImage: none for an image; else what its first disk header claims.
  virtual void beginImage(const char* path, int32_t diskCount, const char* whyNotAnImage) = 0;
  virtual void disk(const DiskSurvey& disk) = 0;
  virtual void track(const TrackSurvey& track) = 0;
  virtual void files(const DiskSurvey& disk) = 0;
  virtual void treeBegin(const DiskSurvey& disk, const file_systems::ListedDisk& tree) = 0;
  virtual void treeEntry(const TreeEntrySurvey& entry) = 0;
  virtual void treeEnd(const DiskSurvey& disk, const TreeTotals& totals) = 0;
  // Disks first to last are the disks firstSame to lastSame again, as the scan finds them.
  virtual void foundAgain(int32_t first, int32_t last, int32_t firstSame, int32_t lastSame) = 0;
  virtual void endImage(const Warnings& warnings, Verdict verdict) = 0;
};

// Text for people: names shown in the given style.
class TextReport final : public InfoReport {
 public:
  TextReport(std::FILE* out, NameStyle names, ReportFor reportFor)
      : out_(out), names_(names), reportFor_(reportFor) {}
  void beginImage(const char* path, int32_t diskCount, const char* whyNotAnImage) override;
  void disk(const DiskSurvey& disk) override;
  void track(const TrackSurvey& track) override;
  void files(const DiskSurvey& disk) override;
  void treeBegin(const DiskSurvey& disk, const file_systems::ListedDisk& tree) override;
  void treeEntry(const TreeEntrySurvey& entry) override;
  void treeEnd(const DiskSurvey& disk, const TreeTotals& totals) override;
  void foundAgain(int32_t first, int32_t last, int32_t firstSame, int32_t lastSame) override;
  void endImage(const Warnings& warnings, Verdict verdict) override;

 private:
  void writeWarnings(const Warnings& warnings, const char* indent);
  // The disk's absent tracks, in runs of one reason.
  void writeAbsentTracks(const DiskSurvey& disk);

  std::FILE* out_;
  NameStyle names_;
  ReportFor reportFor_;
};

// The version of the JSON document: raised when a key changes its name or meaning. The latest
// answers for d88 extract; version 1, as it always was, for d88extract in a folder.
constexpr int kJsonVersion = 3;
// The first version whose disks say their file system, and whose FAT12 disks list entries.
constexpr int kJsonVersionWithFileSystems = 3;
constexpr int kJsonVersionAsD88extract = 1;

// Where the image or the folder cannot be opened, the document that says why: {"version": N,
// "error": {"code", "text"}}.
void writeJsonError(std::FILE* out, const char* code, const char* text, int version);

// One JSON document for scripts, every key always there: tracks listed when sectors are.
class JsonReport final : public InfoReport {
 public:
  // On one line where oneLine, as a run over several images writes each.
  JsonReport(std::FILE* out, ReportFor reportFor, bool oneLine = false)
      : out_(out), reportFor_(reportFor), oneLine_(oneLine) {}
  void beginImage(const char* path, int32_t diskCount, const char* whyNotAnImage) override;
  void disk(const DiskSurvey& disk) override;
  void track(const TrackSurvey& track) override;
  void files(const DiskSurvey& disk) override;
  void treeBegin(const DiskSurvey& disk, const file_systems::ListedDisk& tree) override;
  void treeEntry(const TreeEntrySurvey& entry) override;
  void treeEnd(const DiskSurvey& disk, const TreeTotals& totals) override;
  void foundAgain(int32_t first, int32_t last, int32_t firstSame, int32_t lastSame) override;
  void endImage(const Warnings& warnings, Verdict verdict) override;

 private:
  void writeWarnings(const Warnings& warnings);
  // A line break with the indent of depth: none on one line.
  const char* lineBreak(int depth) const;
  // Ends the disk's tracks and gives its absent tracks.
  void endTracks(const DiskSurvey& disk);
  int version() const {
    return reportFor_ == ReportFor::D88Extract ? kJsonVersion : kJsonVersionAsD88extract;
  }

  std::FILE* out_;
  ReportFor reportFor_;
  bool oneLine_;
  bool firstDisk_ = true;
  bool firstTrack_ = true;
  bool firstEntry_ = true;
  // The disks the scan found again, and which disks they are again; first -1 for none.
  struct FoundAgain {
    int32_t first = -1;
    int32_t last = -1;
    int32_t firstSame = -1;
    int32_t lastSame = -1;
  };
  FoundAgain foundAgain_;
};

}  // namespace d88::info
