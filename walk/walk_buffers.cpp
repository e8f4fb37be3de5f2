/*
 * Sets aside four static buffers, all zero when the program starts.
 */
#include "walk_buffers.h"

namespace walk {

unsigned char directoryBuffer[kDirectorySize];
unsigned char sectorBuffer[kSectorSize];
char nameBuffer[kHostNameCapacity];
unsigned char extractBuffer[kExtractBufferSize];

}  // namespace walk
