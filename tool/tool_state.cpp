/*
 * Gives the tool's shared run state its definitions, in static storage.
 */
#include "tool_state.h"

namespace tool {

image::D88Image image;
std::FILE* outputFile = nullptr;
GuardedFiles guardedFiles;
RunFailures runFailures;
bool listingClosedAtStart = false;
bool listingIsTerminal = false;

}  // namespace tool
