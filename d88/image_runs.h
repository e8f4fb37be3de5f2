// A verb's run over the images its command line names, each read as it would be alone: the
// status of the whole run, the folder each image's files go into, and the images no file the
// run writes may be.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "file_identity.h"
#include "guarded_files.h"
#include "image_folder.h"
#include "process_setup.h"
#include "tree_names.h"
#include "verb_messages.h"

namespace d88 {

// Whether an operand names an image: an existing regular file.
bool namesAnImage(const char* operand);

// The exit status of a run over several images from theirs: 1 where no image could start, else
// 2 where any could not start or was incomplete, else 0. Of one image, its own.
class RunStatus {
 public:
  void add(int imageStatus);
  int status() const;

 private:
  int32_t started_ = 0;
  bool anyProblem_ = false;
};

// The folder of each image of a run: of one image, the folder asked for (-C) or else the one
// named after it, as always; of several, each the one named after it, inside the folder asked
// for where there is one. Two images whose names make one folder name get x, x_2, ..., in
// their order on the command line, as the host tells names apart.
class ImageFolders {
 public:
  void start(const char* asked, int32_t imageCount);
  // Points folder to the next image's folder; false where its path does not fit.
  bool next(const char* image, const char*& folder);

 private:
  TreeNames names_;
  char path_[kFolderPathCapacity] = {};
  const char* asked_ = nullptr;
  bool several_ = false;
};

// The identities of a run's images, so that no file the run writes replaces an image it reads
// before or after.
class RunImages {
 public:
  static constexpr int32_t kMostImages = 1 << 16;

  // Learns the images' identities; false where there are more than kMostImages.
  bool learn(char* const* images, int32_t count);
  // Guards every image of the run in guarded.
  void guard(host::GuardedFiles& guarded) const;

 private:
  platform::FileIdentity identities_[kMostImages];
  int32_t count_ = 0;
};

// Runs runImage() for each image of options in turn, options.image naming it, and, where
// folders are given, options.directory its folder; returns the run's status. Where the reader of
// standard output has gone, the images after have nowhere to go.
template <typename Options, typename RunImage>
int runEveryImage(Options& options, ImageFolders* folders, RunImage runImage) {
  if (folders != nullptr) folders->start(options.directory, options.imageCount);
  RunStatus status;
  for (int32_t k = 0; k < options.imageCount; ++k) {
    options.image = options.images[k];
    if (folders != nullptr && !folders->next(options.image, options.directory)) {
      status.add(openFailure(options.image, ENAMETOOLONG));
      continue;
    }
    status.add(runImage());
    if (std::ferror(stdout) && host::outputReaderGone()) break;
  }
  return status.status();
}

}  // namespace d88
