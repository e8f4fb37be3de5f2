#include "directory_listing.h"

#include <cstdio>

#include "control_bytes.h"
#include "file_extraction.h"
#include "file_system_walk.h"
#include "tool_state.h"

namespace d88extract {

namespace {

constexpr const char* kListingFormat = "%-9s  TRACK:%02x SECTOR:%02x SIZE:%04x MEMOFS:%04x\n";
// On a terminal, control bytes of a name would move the cursor, reprogram the terminal or start a
// line of their own; they are shown as this byte instead.
constexpr char kControlStandIn = '?';

// The name as the listing shows it: as it stands, or on a terminal with its control bytes as '?'.
void displayName(bool onTerminal, const char* hostName, char* shown) {
  int32_t i = 0;
  for (; hostName[i] != '\0'; ++i) {
    const auto byte = static_cast<unsigned char>(hostName[i]);
    shown[i] = onTerminal && host::isControlByte(byte) ? kControlStandIn : hostName[i];
  }
  shown[i] = '\0';
}

void printListingLine(ToolState& tool, const walk::WalkedEntry& entry) {
  // A standard output that was closed at the start cannot show the line.
  if (tool.listingClosedAtStart) tool.runFailures.fileNotWritten = true;
  char shown[walk::kHostNameCapacity];
  displayName(tool.listingIsTerminal, entry.hostName, shown);
  std::printf(kListingFormat, shown, static_cast<unsigned>(entry.start.trackIndex),
              static_cast<unsigned>(entry.start.R), static_cast<unsigned>(entry.header.fileSize),
              static_cast<unsigned>(entry.header.memoryOffset));
}

void noteResult(RunFailures& failures, const ExtractionResult& result) {
  if (result.read != walk::ReadOutcome::Whole) failures.fileNotRead = true;
  if (result.write != host::WriteOutcome::Written &&
      result.write != host::WriteOutcome::NotAttempted) {
    failures.fileNotWritten = true;
  }
}

}  // namespace

void listDirectory(ToolState& tool) {
  walk::walkDirectory(tool.image, tool.buffers, [&tool](const walk::WalkedEntry& entry) {
    // The line comes first, so that a file that cannot be extracted still has its line.
    printListingLine(tool, entry);
    noteResult(tool.runFailures,
               extractFile(tool, entry.hostName, entry.start.trackIndex, entry.start.C,
                           entry.start.H, entry.start.R, walk::kSectorSizeCode,
                           walk::FileHeader::kSize, entry.header.fileSize));
  });
}

}  // namespace d88extract
