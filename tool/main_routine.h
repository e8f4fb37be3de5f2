// The command: checks its one argument, opens the image and walks over its disks.
#pragma once

namespace tool {

// Runs the command with the process's argument vector; returns the exit status.
int runMain(int argc, char* argv[]);

}  // namespace tool
