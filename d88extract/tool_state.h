// d88extract's run state, which lives for the whole run: its one image reader, the host file
// being written, and what the main routine learns of failed reads and writes and of its
// standard output. The buffers the walk fills are the walk's (walk_buffers.h).
#pragma once

#include <cstdint>
#include <cstdio>

#include "d88_image.h"
#include "guarded_files.h"

namespace d88extract {

// The tool's one reader. Static storage: it exists before the main routine starts, and its
// destruction at process exit closes the image file.
extern image::D88Image image;

extern std::FILE* outputFile;  // the host file being written, if any
// The image and the files of standard output and standard error, which no host file may be.
extern host::GuardedFiles guardedFiles;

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

}  // namespace d88extract
