#include "verb_messages.h"

#include <cerrno>
#include <cstring>

#include "command_line_text.h"
#include "console_text.h"
#include "control_bytes.h"
#include "guarded_files.h"
#include "habits.h"
#include "verb_help.h"

namespace d88 {

namespace {
// Command-line text as shown: up to 16 KiB of it as UTF-8.
constexpr int32_t kShownTextCapacity = 16384;

// The reason given when the image is a pipe, FIFO, socket or terminal.
constexpr const char* kNotPositionable =
    "cannot be read from a pipe, FIFO, socket or terminal; copy it to a file first";
}  // namespace

int usageError(const Verb& verb, const char* error, const char* option) {
  if (option != nullptr) {
    std::fprintf(stderr, "%s: %s: ", kProgram, error);
    putShown(option, stderr);
    // The option meant, where the one given is a habit of another tool or a slip of spelling.
    char hint[kHintCapacity];
    if (std::strcmp(error, kUnknownOption) == 0 && optionHint(verb, option, hint)) {
      std::fprintf(stderr, "; %s", hint);
    }
    std::fputc('\n', stderr);
  } else {
    std::fprintf(stderr, "%s: %s\n", kProgram, error);
  }
  char usage[kUsageLineCapacity];
  writeUsageLine(verb, usage, sizeof usage);
  std::fprintf(stderr, "%sTry 'd88 %s --help' for more information.\n", usage, verb.name);
  return kExitCannotStart;
}

int openFailure(const char* path, int error) {
  // A socket answers an open with "no such device or address".
  complain(path, error == ESPIPE || error == ENXIO ? kNotPositionable : std::strerror(error));
  return kExitCannotStart;
}

std::FILE* startComplaint(const char* path) {
  std::fprintf(stderr, "%s: ", kProgram);
  putShown(path, stderr);
  std::fputs(": ", stderr);
  return stderr;
}

void complain(const char* path, const char* text) {
  std::fprintf(startComplaint(path), "%s\n", text);
}

bool outputIsTheImage(const char* path, const platform::FileIdentity& image) {
  constexpr int kStandardOutput = 1;
  if (!host::regularFileOf(kStandardOutput).sameFileAs(image)) return false;
  complain(path, "input file is output file");
  return true;
}

bool flushStandardOutput(bool outputClosedAtStart) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout) && !outputClosedAtStart) return true;
  complain("standard output", outputClosedAtStart ? "closed" : std::strerror(errno));
  return false;
}

int writeOut(const char* first, const char* second, bool outputClosedAtStart) {
  std::fputs(first, stdout);
  if (second != nullptr) std::fputs(second, stdout);
  return flushStandardOutput(outputClosedAtStart) ? kExitSuccess : kExitIncomplete;
}

void putShown(const char* text, std::FILE* stream) {
  // As UTF-8, the encoding of all the verbs write; as its bytes where it does not convert.
  static char utf8[kShownTextCapacity];
  const char* from = host::commandLineTextAsUtf8(text, utf8, kShownTextCapacity) ? utf8 : text;
  // The text between control bytes goes on as it is, for a console as Unicode.
  const char* p = from;
  for (; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (!host::isControlByte(byte)) continue;
    host::putText(from, static_cast<size_t>(p - from), stream);
    std::fprintf(stream, "\\x%02X", byte);
    from = p + 1;
  }
  host::putText(from, static_cast<size_t>(p - from), stream);
}

}  // namespace d88
