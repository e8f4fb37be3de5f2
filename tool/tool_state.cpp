#include "tool_state.h"

namespace tool {

d88::D88Image image;
unsigned char directoryBuffer[kDirectorySize];
unsigned char sectorBuffer[kSectorSize];
char nameBuffer[kHostNameCapacity];
unsigned char extractBuffer[kExtractBufferSize];
std::FILE* outputFile = nullptr;
RunFailures runFailures;
bool listingClosedAtStart = false;
bool listingIsTerminal = false;

}  // namespace tool
