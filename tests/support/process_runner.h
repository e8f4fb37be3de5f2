// Runs the built command as a child process and captures what it wrote and how it ended.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace d88test {

struct ProcessOptions {
  std::string workingDirectory;       // the child's current directory; the parent's when empty
  bool emptyArgumentVector = false;   // run with no argument vector at all, not even a name
  std::optional<long> fileSizeLimit;  // bytes, with the signal for passing it ignored
  std::string standardOutputPath;     // write standard output there instead of capturing it
};

struct ProcessResult {
  std::string standardOutput;
  std::string standardError;
  int exitStatus = -1;  // -1 when the child did not exit normally
};

// Runs program with arguments (argv[0] is the program itself).
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

}  // namespace d88test
