// The tool-wide objects that live for the whole run: the one image reader, and the state that the
// listing and the extraction share with the main routine.
#pragma once

#include "d88_image.h"

namespace tool {

// The tool's one reader. Static storage: it exists before the main routine starts, and its
// destruction at process exit closes the image file.
extern d88::D88Image image;

// Set when a host file could not be written or closed in full; the main routine reports it.
extern bool hostWriteFailed;

}  // namespace tool
