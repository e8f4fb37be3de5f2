// Runs the built command as a child process and captures what it wrote and how it ended.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace support {

// What the child gets besides its arguments. All but the first two are POSIX matters, which the
// Windows runner does not offer.
struct ProcessOptions {
  std::string workingDirectory;       // the child's current directory; the parent's when empty
  bool emptyArgumentVector = false;   // run with no argument vector at all, not even a name
  std::optional<long> fileSizeLimit;  // bytes; the signal for passing it keeps its default
  std::optional<long> openFileLimit;  // descriptors
  std::optional<unsigned> umask;      // the child's file mode creation mask
  std::string standardOutputPath;     // write standard output there instead of capturing it
  bool appendStandardOutput = false;  // to the end of that file, as ">>" does, not emptying it
  std::string standardErrorPath;      // write standard error there, and capture it from there
  bool closedStandardOutput = false;  // start the child with descriptor 1 closed
  bool errorIntoOutput = false;       // standard error on standard output's descriptor, as 2>&1 (POSIX)
  bool terminalOutput = false;        // standard output is a pseudo-terminal, captured raw
  bool brokenPipeOutput = false;      // standard output is a pipe whose reader has gone
  std::optional<std::string> standardInput;  // these bytes through a pipe, instead of none
  bool unprivileged = false;  // where the tests run as root, the child runs as nobody
  std::vector<std::pair<std::string, std::string>> environment;  // variables set in the child
  // The program and its arguments are UTF-8, passed on Windows as UTF-16 (CreateProcessW), as
  // a user types them, instead of in the ANSI code page; on POSIX systems as they are.
  bool unicodeArguments = false;
};

struct ProcessResult {
  std::string standardOutput;
  std::string standardError;
  int exitStatus = -1;  // -1 when the child did not exit normally
};

// Text as a child's text stream writes it: each line feed as the platform's line end.
std::string textLines(const std::string& text);

// A path as the platform's own programs name it: on Windows a path of the build machine, which
// the emulator serves as drive Z:.
std::string nativePath(const std::string& path);

// A file name as the bytes the programs of this platform pass to the system (on Windows, in the
// active ANSI code page), and back.
std::string nameBytes(const std::filesystem::path& name);
std::filesystem::path pathOfName(const std::string& bytes);

// The whole contents of a file; empty when it cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

// Whether an unprivileged child can run program here: always when the tests do not run as root;
// as root, where the system lets a child become nobody and nobody can execute the program and
// enter every one of the directories (a checkout in a private folder cannot be run so).
bool canRunUnprivileged(const std::string& program, const std::vector<std::string>& directories);

// Runs program with arguments (argv[0] is the program itself).
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

}  // namespace support
