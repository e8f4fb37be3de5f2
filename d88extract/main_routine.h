// The command: checks its one argument, opens the image and walks over its disks.
#pragma once

namespace d88extract {

// How the listing's stream ends: closed, as at the end of the process, or only flushed, where
// the caller goes on writing to it.
enum class ListingEnd { Close, Flush };

// Runs the command with the process's argument vector; returns the exit status.
int runMain(int argc, char* argv[], ListingEnd end = ListingEnd::Close);

}  // namespace d88extract
