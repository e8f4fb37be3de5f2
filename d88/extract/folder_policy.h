// Which name an entry's file takes in its host folder, and what becomes of a file that stood
// there before the run: kept, replaced where asked and where it may, or passed over for a later
// suffix. The run claims names for the files it writes; its dry run (-l) looks at the same names
// in the same order and says what the run would do. For both file systems.
#pragma once

#include <cstdint>

#include "extract_options.h"
#include "file_status.h"
#include "files_of_this_run.h"
#include "guarded_files.h"
#include "output_folder.h"
#include "written_name.h"

namespace d88::extract {

constexpr int32_t kLookAgainAfterRaces = 3;
constexpr const char* kNotAFolderReason = "a link or a file, not a folder, stands under its name";
constexpr const char* kNoTemporaryNameReason = "every temporary name tried in its folder is taken";

// What became of one entry.
struct Outcome {
  FileStatus status = FileStatus::Ok;
  bool skipped = false;                   // kept as it was without a word (--skip-existing)
  bool replaced = false;                  // a file that existed before the run was replaced (-o)
  WrittenName name;                       // the name written, with its suffix
  int32_t suffix = 1;                     // 1: none
  const char* reason = nullptr;           // why it was kept or not written
  char treeName[kTreeNameCapacity] = {};  // of a FAT12 entry, the name written, with its suffix
};

// The names an entry may take in its folder: its wanted name with suffix n (1: none), put into
// the outcome as the entry's file system keeps it, and its text.
class SuffixedNames {
 public:
  virtual const char* name(int32_t suffix, Outcome& outcome) const = 0;

 protected:
  ~SuffixedNames() = default;
};

// The outcome of an entry that is not written, for reason (a host error, or its own words).
Outcome notWrittenFor(int error);

class FolderPolicy {
 public:
  FolderPolicy(FilesOfThisRun& filesOfThisRun, const host::GuardedFiles& guarded,
               const ExtractOptions& options)
      : filesOfThisRun_(filesOfThisRun), guarded_(guarded), options_(options) {}

  // Why a file that existed before the run may not be replaced, even when asked; none when it
  // may.
  const char* refusalToReplace(const host::NameInFolder& seen) const;

  // What the run does with a file that stood under the outcome's name before it: keeps it, or
  // replaces it where asked and where it may.
  Outcome meetExisting(const host::NameInFolder& seen, Outcome outcome) const;

  // The dry run's view: what the run would do with an entry's file in folder, trying its names
  // from suffix `from` on as the run does. A folder not open is one the run would make, new and
  // empty.
  Outcome plan(const host::Folder& folder, int32_t from, const SuffixedNames& names) const;

  // The run: names the new file `file` in folder (folderNumber among the run's folders) with the
  // first of the entry's names from suffix `from` on that no file of this run holds and no file
  // of another name reaches by its alias; where the file is not made yet, it is made with count
  // bytes first, when a name is found that takes it. A file from before the run under the name
  // is kept or replaced as asked; where noteKept, a file kept is held as this run's, so that a
  // later entry of the name moves on. Never replaces a file of this run.
  Outcome claim(const host::Folder& folder, int32_t folderNumber, host::NewFile& file, bool created,
                int32_t from, const SuffixedNames& names, const unsigned char* bytes, int32_t count,
                bool noteKept);

 private:
  FilesOfThisRun& filesOfThisRun_;
  const host::GuardedFiles& guarded_;
  const ExtractOptions& options_;
};

}  // namespace d88::extract
