/*
 * Static storage for the run's state, starting with no output file or failures.
 */
#include "tool_state.h"

namespace d88extract {

image::D88Image image;
std::FILE* outputFile = nullptr;
host::GuardedFiles guardedFiles;
RunFailures runFailures;
bool listingClosedAtStart = false;
bool listingIsTerminal = false;

}  // namespace d88extract
