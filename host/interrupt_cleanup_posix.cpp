#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "interrupt_cleanup.h"
#include "output_folder.h"

namespace host {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler: the name is complete before armed is set, and armed is cleared before
// the name changes.
volatile sig_atomic_t armed = 0;
int folderDescriptor = -1;
char temporaryName[kTemporaryNameCapacity];

extern "C" void removeAndEnd(int signal) {
  if (armed != 0) ::unlinkat(folderDescriptor, temporaryName, 0);
  // Ends the process as the signal would have, with its status.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void installOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal : kEndingSignals) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = removeAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    // A signal the process was started to ignore stays ignored.
    struct sigaction previous;
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

void removeOnInterrupt(int folder, const char* name) {
  installOnce();
  armed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  folderDescriptor = folder;
  std::strncpy(temporaryName, name, sizeof temporaryName - 1);
  temporaryName[sizeof temporaryName - 1] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  armed = 1;
}

void forgetOnInterrupt() { armed = 0; }

}  // namespace host
