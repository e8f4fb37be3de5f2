// d88 extract over a FAT12 disk: every file into the host folder of its folder on the disk, made
// when first needed, its bytes streamed along its chain into a new file that takes its time and
// then its name; folders made for every folder of the disk where no pattern selects.
#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "console_text.h"
#include "extraction.h"
#include "name_pattern.h"
#include "process_setup.h"
#include "verb_messages.h"

namespace d88::extract {

namespace {

class TreeVisit final : public TreeEntryVisitor {
 public:
  TreeVisit(Extraction& extraction, int32_t disk, const file_systems::DiskFileSystem& fileSystem)
      : extraction_(extraction), disk_(disk), fileSystem_(fileSystem) {}
  void begin(const file_systems::ListedDisk&) override {}
  void entry(const TreeEntry& placed) override {
    extraction_.extractTreeEntry(disk_, fileSystem_, placed);
  }
  void problem(const TreeEntry* folder, fat12::FolderProblem problem) override {
    extraction_.treeProblem(disk_, folder, problem);
  }

 private:
  Extraction& extraction_;
  int32_t disk_;
  const file_systems::DiskFileSystem& fileSystem_;
};

// Hands a file's bytes on to a new file, gathered in a buffer of the run's so that a file of
// small sectors costs few writes; keeps the first error. flush() writes what is gathered.
class ToNewFile final : public file_systems::ByteSink {
 public:
  ToNewFile(host::NewFile& file, unsigned char* buffer, int32_t capacity)
      : file_(file), buffer_(buffer), capacity_(capacity) {}
  void take(const unsigned char* bytes, int32_t count) override {
    if (error_ != 0) return;
    if (used_ + count > capacity_) flush();
    std::memcpy(buffer_ + used_, bytes, static_cast<size_t>(count));
    used_ += count;
  }
  void flush() {
    if (error_ == 0 && used_ > 0) error_ = host::writeNewFile(file_, buffer_, used_);
    used_ = 0;
  }
  int error() const { return error_; }

 private:
  host::NewFile& file_;
  unsigned char* buffer_;
  int32_t capacity_;
  int32_t used_ = 0;
  int error_ = 0;
};

// Hands a file's bytes on to standard output; keeps whether they all went.
class ToStandardOutput final : public file_systems::ByteSink {
 public:
  void take(const unsigned char* bytes, int32_t count) override {
    if (failed_) return;
    const auto size = static_cast<size_t>(count);
    failed_ = std::fwrite(bytes, 1, size, stdout) != size;
  }
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

host::LocalTime localTimeOf(const fat12::FileTime& time) {
  host::LocalTime local;
  local.year = time.year;
  local.month = time.month;
  local.day = time.day;
  local.hour = time.hour;
  local.minute = time.minute;
  local.second = time.second;
  return local;
}

}  // namespace

void Extraction::closeTreeFolders() {
  for (int32_t level = 0; level <= fat12::kMostDepth; ++level) {
    host::closeFolder(treeFolders_[level]);
    treeFolderOf_[level] = -1;
    treeFolderError_[level] = 0;
  }
}

void Extraction::extractTree(int32_t disk, const file_systems::DiskFileSystem& fileSystem) {
  closeTreeFolders();
  if (!fileSystem.volumeFound) {
    diskLine(disk, disk, kNoFat12Volume);
    return;
  }
  TreeVisit visit(*this, disk, fileSystem);
  const file_systems::ListedDisk listed =
      walkTreeEntries(image_, fileSystem, diskBuffers(), run_.treeNames, folderNumber(disk),
                      options_.rawNames, visit);
  if (!listed.read) {
    std::fprintf(startProblem(), "disk%02d: the FAT cannot be read: nothing is extracted\n", disk);
    ++notWhole_;
  }
  closeTreeFolders();
}

const host::Folder* Extraction::treeFolder(int32_t disk, const TreeEntry* folder,
                                           const char*& reason) {
  if (folder == nullptr) return folderOf(disk, reason);
  const int32_t level = folder->depth + 1;
  if (treeFolderOf_[level] != folder->ownFolder) {
    const host::Folder* parent = treeFolder(disk, folder->above, reason);
    if (parent == nullptr) return nullptr;
    host::closeFolder(treeFolders_[level]);
    treeFolderOf_[level] = folder->ownFolder;
    int error = parent->isOpen() ? host::openSubfolder(*parent, folder->name.text,
                                                       treeFolders_[level], !options_.dryRun)
                                 : ENOENT;
    // A dry run finds no folder where the run would make one, new and empty.
    if (options_.dryRun && error == ENOENT) error = 0;
    treeFolderError_[level] = error;
  }
  const int error = treeFolderError_[level];
  if (error == 0) return &treeFolders_[level];
  reason = error == host::kNotAFolder ? kNotAFolderReason : std::strerror(error);
  return nullptr;
}

bool Extraction::selectedInTree(int32_t disk, const TreeEntry& placed) {
  if (options_.patternCount == 0) return true;
  char label[kDiskFolderLabelCapacity];
  folderLabel(disk, label);
  static char planned[kTreePathCapacity];
  static char wanted[kTreePathCapacity];
  composeWrittenPath(placed, label, planned);
  composeWrittenPath(placed.above, label, placed.wanted.text, wanted);
  bool any = false;
  for (int32_t k = 0; k < options_.patternCount; ++k) {
    const char* pattern = run_.patterns[k];
    // Without "/", a pattern matches the entry's own name in any folder; with one, its path
    // from the disk's folder. The name it gets in a new folder, with its suffix, matches too.
    const bool withFolder = std::strchr(pattern, '/') != nullptr;
    if (!matchesPattern(pattern, withFolder ? wanted : placed.wanted.text, options_.ignoreCase) &&
        !matchesPattern(pattern, withFolder ? planned : placed.name.text, options_.ignoreCase)) {
      continue;
    }
    matched_.set(static_cast<size_t>(k));
    any = true;
  }
  return any;
}

void Extraction::extractTreeEntry(int32_t disk, const file_systems::DiskFileSystem& fileSystem,
                                  const TreeEntry& placed) {
  if (outputFailed_ || readerGone_) return;
  const file_systems::DiskEntry& entry = *placed.entry;
  if (entry.isFolder) {
    // Every folder of the disk is made, empty ones too, where the whole disk is extracted.
    if (options_.patternCount > 0 || options_.toStandardOutput) return;
    const char* reason = nullptr;
    if (treeFolder(disk, &placed, reason) == nullptr) {
      Outcome outcome;
      outcome.status = FileStatus::NotWritten;
      outcome.reason = reason;
      reportTree(disk, placed, outcome, fat12::FileRun(), placed.name.text);
    }
    return;
  }
  if (!selectedInTree(disk, placed)) return;
  fat12::FileRun run;
  Outcome outcome;
  if (options_.toStandardOutput) {
    ToStandardOutput out;
    const bool unreadable = readTreeFile(fileSystem, entry, out, run);
    if (run.delivered > 0) outputUsed_ = true;
    if (out.failed() || std::fflush(stdout) != 0) {
      outputFailed_ = true;
      if (!host::outputReaderGone()) {
        std::fprintf(stderr, "%s: standard output: %s\n", kProgram, std::strerror(errno));
      }
      return;
    }
    if (run.whole()) return;
    if (unreadable) outcome.status = FileStatus::Unreadable;
    reportTree(disk, placed, outcome, run, placed.name.text);
    return;
  }
  const char* reason = nullptr;
  const host::Folder* folder = treeFolder(disk, placed.above, reason);
  if (folder == nullptr || options_.dryRun) {
    // Read only to learn how it reads.
    file_systems::DiscardBytes discard;
    if (readTreeFile(fileSystem, entry, discard, run)) {
      outcome.status = FileStatus::Unreadable;
    } else if (folder == nullptr) {
      outcome.status = FileStatus::NotWritten;
      outcome.reason = reason;
    } else {
      outcome = planTreeFile(*folder, placed);
    }
  } else {
    outcome = writeTreeFile(*folder, placed, fileSystem, run);
  }
  reportTree(disk, placed, outcome, run,
             outcome.treeName[0] != '\0' ? outcome.treeName : placed.name.text);
}

bool Extraction::readTreeFile(const file_systems::DiskFileSystem& fileSystem,
                              const file_systems::DiskEntry& entry, file_systems::ByteSink& sink,
                              fat12::FileRun& run) {
  const file_systems::EntryRun read =
      file_systems::readEntry(image_, fileSystem, diskBuffers(), entry, sink);
  run = read.chain;
  return read.reading == file_systems::Reading::Unreadable;
}

namespace {

// The names of a FAT12 entry in its host folder: the name its tree gave it, with a suffix after
// the first.
class TreeNamesOf : public SuffixedNames {
 public:
  explicit TreeNamesOf(const TreeEntry& placed) : placed_(placed) {}
  const char* name(int32_t suffix, Outcome& outcome) const override {
    const TreeName name = suffix == 1 ? placed_.wanted : withSuffix(placed_.wanted, suffix);
    std::memcpy(outcome.treeName, name.text, static_cast<size_t>(name.length) + 1);
    return outcome.treeName;
  }

 private:
  const TreeEntry& placed_;
};

}  // namespace

Outcome Extraction::planTreeFile(const host::Folder& folder, const TreeEntry& placed) {
  return policy_.plan(folder, placed.suffix, TreeNamesOf(placed));
}

Outcome Extraction::writeTreeFile(const host::Folder& folder, const TreeEntry& placed,
                                  const file_systems::DiskFileSystem& fileSystem,
                                  fat12::FileRun& run) {
  host::NewFile file;
  const int created = host::createNewFile(folder, file);
  if (created != 0) {
    file_systems::DiscardBytes discard;
    if (readTreeFile(fileSystem, *placed.entry, discard, run)) {
      Outcome outcome;
      outcome.status = FileStatus::Unreadable;
      return outcome;
    }
    return notWrittenFor(created);
  }
  // The walk's buffer of a file's run serves a tree's files, which it never holds.
  ToNewFile sink(file, run_.buffers.extractBuffer, walk::kExtractBufferSize);
  const bool unreadable = readTreeFile(fileSystem, *placed.entry, sink, run);
  sink.flush();
  if (unreadable) {
    host::discardNewFile(folder, file);
    Outcome outcome;
    outcome.status = FileStatus::Unreadable;
    return outcome;
  }
  if (sink.error() != 0) {
    host::discardNewFile(folder, file);
    return notWrittenFor(sink.error());
  }
  // A time the host does not take leaves the file as written, with the time of the run.
  if (placed.entry->timeKnown) host::setNewFileTime(file, localTimeOf(placed.entry->time));
  return policy_.claim(folder, placed.hostFolder, file, true, placed.suffix, TreeNamesOf(placed),
                       nullptr, 0, false);
}

void Extraction::treeProblem(int32_t disk, const TreeEntry* folder, fat12::FolderProblem problem) {
  if (outputFailed_ || readerGone_) return;
  char label[kDiskFolderLabelCapacity];
  folderLabel(disk, label);
  static char path[kTreePathCapacity];
  // The root folder is the disk's folder, or "/" where the disk has none of its own.
  if (folder != nullptr) {
    composeWrittenPath(*folder, label, path);
  } else {
    std::memcpy(path, label, sizeof label);
    if (path[0] == '\0') std::strcpy(path, "/");
  }
  std::FILE* out = this->startProblem();
  host::putText(path, out);
  std::fprintf(out, ": %s\n", wordsOf(problem).phrase);
  ++notWhole_;
}

void Extraction::reportTree(int32_t disk, const TreeEntry& placed, const Outcome& outcome,
                            const fat12::FileRun& run, const char* name) {
  const file_systems::DiskEntry& entry = *placed.entry;
  bool aProblem = false;
  const FileStatus status = tally(outcome, !run.whole(), run.delivered, aProblem);
  const bool warned = run.longerThanSize || entry.sharesACluster;
  if (!aProblem && !warned && !listing()) return;

  char label[kDiskFolderLabelCapacity];
  folderLabel(disk, label);
  static char path[kTreePathCapacity];
  composeWrittenPath(placed.above, label, name, path);
  if (entry.isFolder) std::strcat(path, "/");
  char text[kStatusTextCapacity];
  std::FILE* out = aProblem || warned ? startProblem() : stdout;
  host::putText(path, out);
  std::fprintf(out, aProblem || warned ? ": %s" : "  %s",
               lineWords(status, outcome, run.delivered, entry.size, text));
  putRenamed(out, status, outcome, placed.wanted.text);
  if (!run.whole()) {
    std::fprintf(out, "; at cluster %d: %s", run.cluster, wordsOf(run.stop).phrase);
  }
  if (run.longerThanSize) std::fputs("; its chain goes on past its size", out);
  if (entry.sharesACluster) std::fputs("; a cluster of it is another file's too", out);
  std::fputc('\n', out);
  if (out == stdout) noteLineListed();
}

}  // namespace d88::extract
