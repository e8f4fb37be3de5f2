/*
 * Forks a child, rewires its descriptors, limits and identity as the options ask, and executes the
 * program in it. Output goes to files in a scratch directory or to the paths given, so the parent
 * can wait first and read afterwards; a pseudo-terminal is drained instead. Everything the child
 * needs, such as pipes and the terminal, is opened before the fork. Setup that fails in the child
 * shows up as an exit status, not as an error of the call.
 */
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "process_runner.h"
#include "scratch_directory.h"

namespace support {

namespace {

constexpr uid_t kNobody = 65534;
// Setup failures checked in the child end with 126, a failed exec with 127; a program that itself
// exits with these cannot be told apart.
constexpr int kChildSetupFailed = 126;

bool becomeNobody() {
  // The order matters: once setuid has given up root, the process may no longer change its groups.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

void setLimit(int resource, long value) {
  // Soft and hard limit are both set, so an unprivileged program cannot raise its limit again.
  const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  ::setrlimit(resource, &limit);
}

// A pseudo-terminal whose slave passes bytes untranslated; the parent keeps the slave open too,
// so that what the child wrote stays readable after it ended.
struct Terminal {
  int master = -1;
  int slave = -1;
};

Terminal openTerminal() {
  Terminal terminal;
  terminal.master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal.master < 0 || ::grantpt(terminal.master) != 0 ||
      ::unlockpt(terminal.master) != 0) {
    // The slave is still -1 here, which is what runProcess tests for failure.
    return terminal;
  }
  terminal.slave = ::open(::ptsname(terminal.master), O_RDWR | O_NOCTTY);
  termios settings;
  if (terminal.slave >= 0 && ::tcgetattr(terminal.slave, &settings) == 0) {
    // With OPOST on, the terminal would turn each "\n" written into "\r\n".
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(terminal.slave, TCSANOW, &settings);
  }
  return terminal;
}

// Non-blocking mode is needed because the parent still holds the slave open: a plain read would
// wait for more bytes instead of ending.
std::string drain(int descriptor) {
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  std::string bytes;
  char chunk[4096];
  for (ssize_t got; (got = ::read(descriptor, chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, static_cast<size_t>(got));
  }
  return bytes;
}

[[noreturn]] void runChild(const std::string& program, const std::vector<std::string>& arguments,
                           const ProcessOptions& options, const std::string& outPath,
                           const std::string& errPath, int input, int terminal, int pipeOut) {
  int out = terminal >= 0 ? terminal : pipeOut;
  const int outMode = options.appendStandardOutput ? O_APPEND : O_TRUNC;
  // A terminal comes before a pipe, and a pipe before the file. Opening happens before the chdir
  // below, so relative output paths are taken from the parent's directory.
  if (out < 0) out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | outMode, 0600);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The pipe's write end was inherited too; it must go in the closing loop below, or a program
  // reading its input would never see the end.
  const int in = input >= 0 ? input : ::open("/dev/null", O_RDONLY);
  if (out < 0 || err < 0 || in < 0) _exit(kChildSetupFailed);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(options.errorIntoOutput ? out : err, 2);
  // Closing comes after the dup2 calls, so standard error can still share the output's target.
  if (options.closedStandardOutput) ::close(1);
  if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) {
    _exit(kChildSetupFailed);
  }
  // The program gets the signals' default actions, whatever the tests ignore.
  ::signal(SIGXFSZ, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  if (options.fileSizeLimit) setLimit(RLIMIT_FSIZE, *options.fileSizeLimit);
  // Set after the redirections, so that a low limit cannot make those opens fail; descriptors
  // already open stay open.
  if (options.openFileLimit) setLimit(RLIMIT_NOFILE, *options.openFileLimit);
  if (options.umask) ::umask(static_cast<mode_t>(*options.umask));
  for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
  // Dropping root comes after the output files are open, so nobody needs no access to them. On
  // failure the child exits rather than run the program as root.
  if (options.unprivileged && ::geteuid() == 0 && !becomeNobody()) _exit(kChildSetupFailed);
  // Nothing of the parent's but the standard descriptors reaches the program.
  for (int descriptor = 3; descriptor < 1024; ++descriptor) ::close(descriptor);
  std::vector<char*> argv;
  if (!options.emptyArgumentVector) {
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  // Reached only if execv failed. _exit skips the exit handlers and buffered output copied from
  // the parent.
  _exit(127);
}

}  // namespace

bool canRunUnprivileged(const std::string& program, const std::vector<std::string>& directories) {
  if (::geteuid() != 0) return true;
  // The check runs in a child because a process that has dropped root cannot take it back.
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // access judges by the real user id, which setuid called as root changes along with the
    // effective one.
    if (!becomeNobody() || ::access(program.c_str(), X_OK) != 0) _exit(1);
    for (const std::string& directory : directories) {
      if (::access(directory.c_str(), X_OK) != 0) _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  // A signal may interrupt the wait; only that case is retried.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
  // Removed with its contents on return, so the captured files must be read into result before
  // then.
  const ScratchDirectory capture;
  const std::string outPath =
      options.standardOutputPath.empty() ? capture / "stdout" : options.standardOutputPath;
  const std::string errPath =
      options.standardErrorPath.empty() ? capture / "stderr" : options.standardErrorPath;

  ProcessResult result;
  int pipeEnds[2] = {-1, -1};
  if (options.standardInput && ::pipe(pipeEnds) != 0) return result;
  const Terminal terminal = options.terminalOutput ? openTerminal() : Terminal();
  if (options.terminalOutput && terminal.slave < 0) return result;
  // A pipe whose read end is closed on both sides before the program writes to it.
  int outputEnds[2] = {-1, -1};
  if (options.brokenPipeOutput && ::pipe(outputEnds) != 0) return result;
  // Closed before the fork, so the child inherits no reader and its writes fail with EPIPE or
  // raise SIGPIPE.
  if (options.brokenPipeOutput) ::close(outputEnds[0]);

  const pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) {
    runChild(program, arguments, options, outPath, errPath, pipeEnds[0], terminal.slave,
             outputEnds[1]);
  }
  if (options.brokenPipeOutput) ::close(outputEnds[1]);
  if (options.standardInput) {
    // Small inputs fit the pipe's buffer; the child may not read them at all, or be gone.
    ::close(pipeEnds[0]);
    // If the child has already gone, the write would raise SIGPIPE and end the test process. The
    // signal is ignored for this write only, then the former action returns.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    const ssize_t written =
        ::write(pipeEnds[1], options.standardInput->data(), options.standardInput->size());
    static_cast<void>(written);
    ::close(pipeEnds[1]);
    ::sigaction(SIGPIPE, &before, nullptr);
  }

  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal leaves the -1 in place.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (options.terminalOutput) {
    result.standardOutput = drain(terminal.master);
    ::close(terminal.slave);
    ::close(terminal.master);
  } else if (options.standardOutputPath.empty() && !options.brokenPipeOutput) {
    result.standardOutput = readWholeFile(outPath);
  }
  result.standardError = readWholeFile(errPath);
  return result;
}

}  // namespace support
