// The command: checks its one argument, opens the image and walks over its disks.
#pragma once

#include "tool_state.h"

namespace d88extract {

// How the listing's stream ends: closed, as at the end of the process, or only flushed, where
// the caller goes on writing to it.
enum class ListingEnd { Close, Flush };

// Runs the command with the process's argument vector over the program's state; returns the
// exit status.
int runMain(ToolState& tool, int argc, char* argv[], ListingEnd end = ListingEnd::Close);

}  // namespace d88extract
