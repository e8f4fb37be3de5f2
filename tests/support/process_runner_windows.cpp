/*
 * Runs one child process to its end with its standard streams on files and returns what it wrote.
 * The arguments are quoted and joined into one command line, which goes to the wide or the ANSI
 * form of the process call. Standard input is the null device, and the two outputs go to files in
 * a scratch directory that lives as long as the call. The files are read back only after the child
 * has ended and the parent's handles are closed.
 */
#include <windows.h>

#include <string>

#include "process_runner.h"
#include "scratch_directory.h"

namespace support {

namespace {

// One argument as the C runtime's parser of command lines reads it back.
std::string quoted(const std::string& argument) {
  // An empty argument needs its quotes, since without them it would vanish from the line and shift
  // the ones after it.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string out = "\"";
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows the run: then each is doubled and one more
    // escapes the quote, so a\"b becomes "a\\\"b".
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

// UTF-8 text as UTF-16.
std::wstring wide(const std::string& text) {
  // UTF-16 never takes more units than UTF-8 takes bytes, so the size and one terminator are
  // enough.
  std::wstring out(text.size() + 1, L'\0');
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(),
                                           static_cast<int>(out.size()));
  // The length counts the terminator, which is dropped here; a failed conversion gives 0 and
  // leaves the text empty.
  out.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
  return out;
}

// The start of a child with these standard streams, in either form of the call.
template <typename Startup>
Startup startupWith(HANDLE in, HANDLE out, HANDLE err) {
  Startup startup{};
  startup.cb = sizeof startup;
  // Without this flag the three handles below are ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  return startup;
}

HANDLE inheritable(const std::string& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable; the child gets it only because the process calls also pass
  // TRUE for inheriting handles.
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool canRunUnprivileged(const std::string&, const std::vector<std::string>&) { return false; }

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
  const ScratchDirectory capture;
  const std::string outPath = capture / "stdout";
  const std::string errPath = capture / "stderr";
  ProcessResult result;
  {
    const HANDLE in = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    std::string commandLine;
    for (const std::string& argument : arguments) {
      // A quoted argument is never empty, so only the first one goes without a space before it.
      commandLine += (commandLine.empty() ? "" : " ") + quoted(argument);
    }
    PROCESS_INFORMATION process{};
    const char* directory =
        options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
    bool started = false;
    if (options.unicodeArguments) {
      STARTUPINFOW wideStartup = startupWith<STARTUPINFOW>(in, out, err);
      std::wstring wideProgram = wide(program);
      // The wide call may write into its command line, so it gets a buffer of its own that can be
      // changed.
      std::wstring wideLine = wide(commandLine);
      const std::wstring wideDirectory = wide(options.workingDirectory);
      started = ::CreateProcessW(wideProgram.c_str(), wideLine.data(), nullptr, nullptr, TRUE, 0,
                                 nullptr, directory == nullptr ? nullptr : wideDirectory.c_str(),
                                 &wideStartup, &process) != 0;
    } else {
      STARTUPINFOA startup = startupWith<STARTUPINFOA>(in, out, err);
      started = ::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                 nullptr, directory, &startup, &process) != 0;
    }
    // A child that did not start leaves the status at -1 and both captures empty.
    if (started) {
      ::WaitForSingleObject(process.hProcess, INFINITE);
      DWORD status = 0;
      if (::GetExitCodeProcess(process.hProcess, &status))
        result.exitStatus = static_cast<int>(status);
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(in);
    ::CloseHandle(out);
    ::CloseHandle(err);
  }
  result.standardOutput = readWholeFile(outPath);
  result.standardError = readWholeFile(errPath);
  return result;
}

}  // namespace support
