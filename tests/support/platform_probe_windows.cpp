/*
 * Gives the Windows answers to the same probes: the two text helpers do real work, while the rest
 * report failure or do nothing.
 */
#include <windows.h>

#include "platform_probe.h"

namespace support {

bool isLeadByteHere(unsigned char byte) { return ::IsDBCSLeadByte(byte) != 0; }

std::string withoutCarriageReturn(std::string line) {
  // "ab\r\r" is cut from index 2. For a line of carriage returns alone, npos + 1 wraps to 0 and
  // everything goes.
  line.erase(line.find_last_not_of('\r') + 1);
  return line;
}

bool makeFifo(const std::filesystem::path&) { return false; }
int openFifoReader(const std::filesystem::path&) { return -1; }
bool writerCameAndClose(int) { return false; }
void changeMode(const std::filesystem::path&, unsigned) {}
int permissionsOf(const std::filesystem::path&) { return -1; }

TerminalPair openTerminalPair() { return TerminalPair(); }
void closeTerminal(const TerminalPair&) {}

WriteOpenWatch::WriteOpenWatch(const std::filesystem::path&) {}
WriteOpenWatch::~WriteOpenWatch() {}
bool WriteOpenWatch::sawWriteOpen() { return false; }

}  // namespace support
