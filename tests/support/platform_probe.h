// What the platform the tests run on lacks or does its own way, asked in one place: a test that
// needs POSIX skips elsewhere with its reason, and the few expectations that differ on Windows
// ask what the system there does. The POSIX operations the tests prepare their cases with are
// declared on every platform, so that a test reads the same everywhere; where a test that needs
// them has skipped first, they do nothing and fail.
#pragma once

#include <filesystem>
#include <string>

namespace support {

#ifdef _WIN32
inline constexpr bool kPosix = false;
#else
inline constexpr bool kPosix = true;
#endif

// Skips the test where the platform is not POSIX, naming what it needs. For test bodies, which
// include GoogleTest.
#define SKIP_WITHOUT_POSIX(needs) \
  if (::support::kPosix) {                                         \
  } else                                                           \
    GTEST_SKIP() << "needs POSIX: " << (needs)

// Whether the system's active code page reads the byte as the first of a double-byte
// character; never on POSIX systems, which take names as bytes.
bool isLeadByteHere(unsigned char byte);
// Windows text streams end each line in CR LF: the line without its CR.
std::string withoutCarriageReturn(std::string line);

bool makeFifo(const std::filesystem::path& path);
// Opens a FIFO for reading without waiting for a writer; -1 when it cannot.
int openFifoReader(const std::filesystem::path& path);
// Whether a writer opened the FIFO that the descriptor reads since the reader opened it (and
// closed it again), which releases a reader waiting for one; closes the descriptor.
bool writerCameAndClose(int descriptor);
void changeMode(const std::filesystem::path& path, unsigned mode);
// The permission bits of a file; -1 when they cannot be read.
int permissionsOf(const std::filesystem::path& path);

// A pseudo-terminal: its master's descriptor, and the path of its slave, a terminal any program
// can open; -1 and empty when there is none. closeTerminal closes the master.
struct TerminalPair {
  int master = -1;
  std::string slavePath;
};
TerminalPair openTerminalPair();
void closeTerminal(const TerminalPair& terminal);

// Watches a file for being opened for writing, from now on: the system tells when a file that
// was opened for writing is closed, whether or not anything was written.
class WriteOpenWatch {
 public:
  explicit WriteOpenWatch(const std::filesystem::path& path);
  ~WriteOpenWatch();
  WriteOpenWatch(const WriteOpenWatch&) = delete;
  WriteOpenWatch& operator=(const WriteOpenWatch&) = delete;

  bool watching() const { return descriptor_ >= 0; }
  // Whether the file was opened for writing and closed since the watch began.
  bool sawWriteOpen();

 private:
  int descriptor_ = -1;
};

}  // namespace support
