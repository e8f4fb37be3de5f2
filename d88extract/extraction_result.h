// What became of one listed file: how much of it the image delivered, and whether its host file
// was written whole, with the reason when it was not.
#pragma once

#include "file_system_walk.h"
#include "write_outcome.h"

namespace d88extract {

struct ExtractionResult {
  walk::ReadOutcome read = walk::ReadOutcome::Unreadable;
  host::WriteOutcome write = host::WriteOutcome::NotAttempted;
};

}  // namespace d88extract
