// Files as the reader opens them: read-only, refused unless they can be positioned, and read at
// a position in as few calls to the system as it allows.
#pragma once

#include <cstdint>
#include <cstdio>

#include "file_identity.h"

namespace platform {

// Opens the file at path for reading untranslated bytes, if it is a file that can be
// positioned: a regular file or a device that seeks. A pipe, FIFO, socket, terminal or
// directory is refused, and opening a FIFO never waits for a writer. Returns none when refused
// (errno ESPIPE, or EISDIR for a directory) or when the file cannot be opened (errno as the
// system set it); otherwise fills identity, and regularSize with the size of a regular file as
// the open file tells it (-1 for a device).
std::FILE* openPositionableFile(const char* path, FileIdentity& identity, int64_t& regularSize);

// Reads up to size bytes at position of a file openPositionableFile opened, in as few calls to
// the system as it can (one where the system reads at a position). Returns the bytes read, fewer
// only at the end of the file or on an error, which sets failed.
size_t readAt(std::FILE* file, int64_t position, unsigned char* buffer, size_t size, bool& failed);

}  // namespace platform
