#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "process_runner.h"
#include "scratch_directory.h"

namespace d88test {

namespace {

[[noreturn]] void runChild(const std::string& program, const std::vector<std::string>& arguments,
                           const ProcessOptions& options, const std::string& outPath,
                           const std::string& errPath) {
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int in = ::open("/dev/null", O_RDONLY);
  if (out < 0 || err < 0 || in < 0) _exit(126);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) {
    _exit(126);
  }
  if (options.fileSizeLimit) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit),
                       static_cast<rlim_t>(*options.fileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::vector<char*> argv;
  if (!options.emptyArgumentVector) {
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
  const ScratchDirectory capture;
  const std::string outPath =
      options.standardOutputPath.empty() ? capture / "stdout" : options.standardOutputPath;
  const std::string errPath = capture / "stderr";

  ProcessResult result;
  const pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) runChild(program, arguments, options, outPath, errPath);

  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (options.standardOutputPath.empty()) result.standardOutput = readWholeFile(outPath);
  result.standardError = readWholeFile(errPath);
  return result;
}

}  // namespace d88test
