// The tool-wide objects that live for the whole run: the one image reader, the buffers of the
// listing and the extraction, and what the main routine learns of failed output. All start out
// zero and are reused without being cleared.
#pragma once

#include <cstdint>
#include <cstdio>

#include "d88_image.h"
#include "file_system_layout.h"

namespace tool {

// The tool's one reader. Static storage: it exists before the main routine starts, and its
// destruction at process exit closes the image file.
extern d88::D88Image image;

constexpr int32_t kHostNameCapacity = DirectoryEntry::kFileNameSize + 1;
constexpr int32_t kExtractBufferSize = 409600;

extern unsigned char directoryBuffer[kDirectorySize];    // the current disk's directory area
extern unsigned char sectorBuffer[kSectorSize];          // the current file's first sector
extern char nameBuffer[kHostNameCapacity];               // the current host name, terminated
extern unsigned char extractBuffer[kExtractBufferSize];  // the current file's run of sectors
extern std::FILE* outputFile;                            // the host file being written, if any

// Set when a host file could not be written or closed in full; the main routine reports it.
extern bool hostWriteFailed;

}  // namespace tool
