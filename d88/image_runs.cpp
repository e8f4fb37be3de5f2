/*
 * Carries what a run over several images shares: one exit status made from theirs, an output
 * folder for each, and the identities of the files being read. ImageFolders needs start before the
 * first next, and with several images it remembers each name it gives out. RunImages needs learn
 * before guard.
 */
#include "image_runs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "file_size.h"
#include "verb_messages.h"
#include "written_name.h"

namespace d88 {

bool namesAnImage(const char* operand) { return host::regularFileSize(operand) >= 0; }

void RunStatus::add(int imageStatus) {
  // An image that could not start is a problem but not a start: one such and one success give
  // kExitIncomplete, while two such give kExitCannotStart.
  if (imageStatus != kExitCannotStart) ++started_;
  if (imageStatus != kExitSuccess) anyProblem_ = true;
}

int RunStatus::status() const {
  if (started_ == 0) return kExitCannotStart;
  return anyProblem_ ? kExitIncomplete : kExitSuccess;
}

void ImageFolders::start(const char* asked, int32_t imageCount) {
  asked_ = asked;
  several_ = imageCount > 1;
  if (several_) names_.clear();
}

bool ImageFolders::next(const char* image, const char*& folder) {
  // Unless the asked folder itself is returned, folder points into path_, which the following call
  // overwrites.
  folder = path_;
  if (!several_ && asked_ != nullptr) {
    folder = asked_;
    return true;
  }
  if (!folderNamedAfterImage(image, path_)) return false;
  if (!several_) return true;
  TreeName wanted;
  const auto length = static_cast<int32_t>(std::strlen(path_));
  if (length >= kTreeNameCapacity) return false;
  std::memcpy(wanted.text, path_, static_cast<size_t>(length) + 1);
  wanted.length = length;
  const int32_t suffix = names_.firstFreeSuffix(0, wanted);
  // Suffix 1 stands for the name as it is; a second image named x gets 2 and so x_2.
  const TreeName name = suffix == 1 ? wanted : withSuffix(wanted, suffix);
  names_.take(0, name);
  // name holds its own copy of the text, so path_ can be rewritten from it without overlap.
  const int written = asked_ == nullptr
                          ? std::snprintf(path_, sizeof path_, "%s", name.text)
                          : std::snprintf(path_, sizeof path_, "%s/%s", asked_, name.text);
  return written >= 0 && written < static_cast<int>(sizeof path_);
}

bool RunImages::learn(char* const* images, int32_t count) {
  if (count > kMostImages) return false;
  count_ = 0;
  for (int32_t k = 0; k < count; ++k) {
    const platform::FileIdentity identity = host::regularFileAt(images[k]);
    // A file whose identity is unknown is left out, so count_ can be lower than count.
    if (identity.known) identities_[count_++] = identity;
  }
  std::sort(identities_, identities_ + count_, host::identityBefore);
  return true;
}

void RunImages::guard(host::GuardedFiles& guarded) const {
  guarded.images = identities_;
  guarded.imageCount = count_;
}

}  // namespace d88
