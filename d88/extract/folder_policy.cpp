#include "folder_policy.h"

#include <cerrno>
#include <cstring>

namespace d88::extract {

namespace {

// Why a file is not written, for a host error.
const char* reasonFor(int error) {
  return error == host::kNoTemporaryName ? kNoTemporaryNameReason : std::strerror(error);
}

}  // namespace

Outcome notWrittenFor(int error) {
  Outcome outcome;
  outcome.status = FileStatus::NotWritten;
  outcome.reason = reasonFor(error);
  return outcome;
}

const char* FolderPolicy::refusalToReplace(const host::NameInFolder& seen) const {
  if (!seen.plainFile) return "not a plain file";
  switch (guarded_.refusalFor(seen.identity)) {
    case host::WriteOutcome::TheImage: return "the image being read";
    case host::WriteOutcome::StandardStream: return "the file of standard output or standard error";
    default: return nullptr;
  }
}

Outcome FolderPolicy::meetExisting(const host::NameInFolder& seen, Outcome outcome) const {
  const char* refusal = refusalToReplace(seen);
  if (options_.overwrite && refusal == nullptr) {
    outcome.replaced = true;
    return outcome;
  }
  outcome.status = FileStatus::Kept;
  outcome.skipped = options_.skipExisting;
  outcome.reason = options_.overwrite ? refusal : nullptr;
  return outcome;
}

Outcome FolderPolicy::plan(const host::Folder& folder, int32_t from,
                           const SuffixedNames& names) const {
  Outcome outcome;
  for (int32_t n = from;; ++n) {
    outcome.suffix = n;
    const char* name = names.name(n, outcome);
    if (!folder.isOpen()) break;
    const host::NameInFolder seen = host::lookAt(folder, name);
    // A name that reaches a file of another name by its alias is taken, as the run finds it.
    if (seen.exists && seen.reachesAnotherName && n <= FilesOfThisRun::kCapacity) continue;
    if (seen.exists) outcome = meetExisting(seen, outcome);
    break;
  }
  return outcome;
}

Outcome FolderPolicy::claim(const host::Folder& folder, int32_t folderNumber, host::NewFile& file,
                            bool created, int32_t from, const SuffixedNames& names,
                            const unsigned char* bytes, int32_t count, bool noteKept) {
  Outcome outcome;
  int32_t racesLeft = kLookAgainAfterRaces;
  const auto fail = [&](int error) {
    if (created) host::discardNewFile(folder, file);
    outcome.status = FileStatus::NotWritten;
    outcome.reason = reasonFor(error);
    return outcome;
  };
  for (int32_t n = from; n <= FilesOfThisRun::kCapacity + 1;) {
    outcome.suffix = n;
    outcome.replaced = false;
    const char* name = names.name(n, outcome);
    const host::NameInFolder seen = host::lookAt(folder, name);
    // A name that reaches a file of another name by its alias is that file's, and a file this
    // run made is never replaced: both are taken.
    if (seen.exists &&
        (seen.reachesAnotherName || filesOfThisRun_.holds(seen.identity, folderNumber, name))) {
      ++n;
      continue;
    }
    if (seen.exists) {
      outcome = meetExisting(seen, outcome);
      if (outcome.status == FileStatus::Kept) {
        // Kept: a later entry of the same name moves on, as it would after a file of this run.
        if (noteKept) filesOfThisRun_.addKept(seen.identity, folderNumber, name);
        if (created) host::discardNewFile(folder, file);
        return outcome;
      }
    }
    if (!created) {
      const int error = host::createNewFile(folder, file);
      if (error != 0) return fail(error);
      created = true;
      const int written = host::writeNewFile(file, bytes, count);
      if (written != 0) return fail(written);
    }
    const int claimed = host::claimNewFile(folder, file, name, seen.exists);
    if (claimed == 0) {
      filesOfThisRun_.addMade(file.identity);
      return outcome;
    }
    // Something took the name since it was looked at: it is looked at again.
    if (claimed != EEXIST || racesLeft-- == 0) return fail(claimed);
  }
  return fail(EEXIST);
}

}  // namespace d88::extract
