#include "tree_survey.h"

#include <cstdio>
#include <cstring>

#include "control_bytes.h"
#include "disk_survey.h"
#include "info_report.h"

namespace d88::info {

namespace {

// Takes a file's bytes and keeps none: d88 info only learns how its chain reads.
class Discard final : public fat12::ChunkSink {
 public:
  void take(const unsigned char*, int32_t) override {}
};

class Survey final : public TreeEntryVisitor {
 public:
  Survey(image::D88Image& reader, const DiskSurvey& disk, fat12::TreeBuffers& buffers,
         const char* diskLabel, InfoReport& report)
      : reader_(reader),
        disk_(disk),
        volume_(disk.fileSystem.volume),
        buffers_(buffers),
        report_(report) {
    survey_.diskLabel = diskLabel;
  }

  void begin(const TreeDisk& tree) override { report_.treeBegin(disk_, tree); }

  void entry(const TreeEntry& placed) override {
    survey_.placed = &placed;
    survey_.folderProblem = false;
    survey_.run = fat12::FileRun();
    survey_.status = FileStatus::Ok;
    const fat12::DirectoryEntry& entry = *placed.entry;
    if (entry.isDirectory()) {
      ++totals_.folders;
    } else {
      Discard discard;
      survey_.run = fat12::readFile(reader_, volume_, buffers_, entry, discard);
      if (!survey_.run.whole()) {
        survey_.status = survey_.run.delivered == 0 ? FileStatus::Unreadable : FileStatus::Short;
        totals_.anyFileNotWhole = true;
      }
      if (survey_.run.longerThanSize) ++totals_.warnings;
      if (placed.sharesACluster) ++totals_.warnings;
      ++totals_.files;
      totals_.bytes += entry.size;
      totals_.readable += survey_.run.delivered;
      ++totals_.counts[static_cast<int32_t>(survey_.status)];
    }
    report_.treeEntry(survey_);
  }

  void problem(const TreeEntry& folder, fat12::FolderProblem problem) override {
    survey_.placed = &folder;
    survey_.folderProblem = true;
    survey_.problem = problem;
    survey_.status = FileStatus::Ok;
    survey_.run = fat12::FileRun();
    ++totals_.warnings;
    totals_.anyFileNotWhole = true;
    report_.treeEntry(survey_);
  }

  const TreeTotals& totals() const { return totals_; }

 private:
  image::D88Image& reader_;
  const DiskSurvey& disk_;
  const fat12::Volume& volume_;
  fat12::TreeBuffers& buffers_;
  InfoReport& report_;
  TreeEntrySurvey survey_;
  TreeTotals totals_;
};

int32_t appendShown(const TreeEntry& placed, NameStyle style, char* path, int32_t at) {
  if (placed.above != nullptr) at = appendShown(*placed.above, style, path, at);
  const fat12::DirectoryEntry& entry = *placed.entry;
  if (entry.longName[0] == '\0') {
    const ShownName shown = showName(entry.shortName, style);
    const auto length = static_cast<int32_t>(std::strlen(shown.text));
    std::memcpy(path + at, shown.text, static_cast<size_t>(length));
    at += length;
  } else {
    for (const char* c = entry.longName; *c != '\0'; ++c) {
      const auto byte = static_cast<unsigned char>(*c);
      if (style != NameStyle::Json && host::isControlByte(byte)) {
        at += std::snprintf(path + at, 5, "\\x%02X", byte);
      } else {
        path[at++] = *c;
      }
    }
  }
  if (entry.isDirectory()) path[at++] = '/';
  return at;
}

}  // namespace

const char* shownTreePath(const TreeEntry& entry, NameStyle style) {
  static char path[kShownTreePathCapacity];
  path[appendShown(entry, style, path, 0)] = '\0';
  return path;
}

TreeTotals surveyTree(image::D88Image& reader, const DiskSurvey& disk, TreeSurveyBuffers& buffers,
                      int32_t diskFolder, const char* diskLabel, bool rawNames,
                      InfoReport& report) {
  Survey survey(reader, disk, buffers.tree, diskLabel, report);
  // A volume whose FAT cannot be read shows no entries.
  const bool walked =
      disk.fileSystem.volumeFound && walkTreeEntries(reader, disk.fileSystem.volume, buffers.tree,
                                                     buffers.names, diskFolder, rawNames, survey)
                                         .fatRead;
  if (!walked) report.treeBegin(disk, TreeDisk());
  const TreeTotals& totals = survey.totals();
  report.treeEnd(disk, totals);
  return totals;
}

}  // namespace d88::info
