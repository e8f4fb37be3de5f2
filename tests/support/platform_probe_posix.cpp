/*
 * Asks the system directly about FIFOs, permission bits, pseudo-terminals and files closed after
 * writing. The FIFO calls go in order: make it, open its reader, let the writer run, then ask
 * once, since asking also closes the descriptor. Failures show as false, -1 or an empty
 * TerminalPair, except in changeMode, which drops its result.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform_probe.h"

namespace support {

bool isLeadByteHere(unsigned char) { return false; }

std::string withoutCarriageReturn(std::string line) { return line; }

bool makeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

int openFifoReader(const std::filesystem::path& path) {
  // Without O_NONBLOCK the open would wait until some writer opened the FIFO.
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
}

bool writerCameAndClose(int descriptor) {
  // The reader of a FIFO sees a hang-up only once a writer has come and gone since it opened.
  pollfd reader{descriptor, POLLIN, 0};
  // The zero timeout makes this a snapshot, so the writer must have finished before the call.
  const bool came = ::poll(&reader, 1, 0) > 0 && (reader.revents & POLLHUP) != 0;
  ::close(descriptor);
  return came;
}

void changeMode(const std::filesystem::path& path, unsigned mode) {
  ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

int permissionsOf(const std::filesystem::path& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return -1;
  // The mask drops the file type and the set-id bits: 0100644 comes back as 0644.
  return static_cast<int>(status.st_mode & 0777);
}

TerminalPair openTerminalPair() {
  TerminalPair terminal;
  terminal.master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal.master < 0) return terminal;
  if (::grantpt(terminal.master) != 0 || ::unlockpt(terminal.master) != 0) {
    ::close(terminal.master);
    return TerminalPair();
  }
  terminal.slavePath = ::ptsname(terminal.master);
  return terminal;
}

void closeTerminal(const TerminalPair& terminal) {
  if (terminal.master >= 0) ::close(terminal.master);
}

WriteOpenWatch::WriteOpenWatch(const std::filesystem::path& path) {
  descriptor_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // The event comes when a descriptor opened for writing is closed, even if nothing was written
  // through it; a writer still open goes unseen.
  if (descriptor_ >= 0 && ::inotify_add_watch(descriptor_, path.c_str(), IN_CLOSE_WRITE) < 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

WriteOpenWatch::~WriteOpenWatch() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool WriteOpenWatch::sawWriteOpen() {
  alignas(inotify_event) char events[4096];
  bool seen = false;
  // Reading until the queue is empty means a later call reports only newer events. With descriptor
  // -1 the read fails and the answer is false.
  for (ssize_t got; (got = ::read(descriptor_, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if ((event->mask & IN_CLOSE_WRITE) != 0) seen = true;
      // Events vary in length: event->len bytes of name follow the fixed part.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return seen;
}

}  // namespace support
