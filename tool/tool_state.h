// The tool-wide objects that live for the whole run: the one image reader, the buffers of the
// listing and the extraction, and what the main routine learns of failed reads and writes. All
// start out zero and are reused; only sectorBuffer is cleared, before each entry's first sector
// is read, so that a sector that cannot be read shows zeros and not the entry before.
#pragma once

#include <cstdint>
#include <cstdio>

#include "d88_image.h"
#include "file_system_layout.h"

namespace tool {

// The tool's one reader. Static storage: it exists before the main routine starts, and its
// destruction at process exit closes the image file.
extern d88::D88Image image;

constexpr int32_t kExtractBufferSize = 409600;

extern unsigned char directoryBuffer[kDirectorySize];    // the current disk's directory area
extern unsigned char sectorBuffer[kSectorSize];          // the current file's first sector
extern char nameBuffer[kHostNameCapacity];               // the current host name, terminated
extern unsigned char extractBuffer[kExtractBufferSize];  // the current file's run of sectors
extern std::FILE* outputFile;                            // the host file being written, if any

// What the main routine reports after the walk: some listed file was not read whole from the
// image, or not written whole to the host (or the listing could not be written).
struct RunFailures {
  bool fileNotRead = false;
  bool fileNotWritten = false;
};
extern RunFailures runFailures;

// How the listing's stream stood when the process started: closed (now on the null device), and
// whether it is a terminal, where a name's control bytes are not shown as they are.
extern bool listingClosedAtStart;
extern bool listingIsTerminal;

}  // namespace tool
