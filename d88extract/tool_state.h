// d88extract's run state, one program's state, which lives for the whole run: its one image
// reader, the buffers the walk fills, the files no host file may be, what the run learns of
// failed reads and writes, and how its standard output stood at the start.
#pragma once

#include "d88_image.h"
#include "guarded_files.h"
#include "walk_buffers.h"

namespace d88extract {

// What the main routine reports after the walk: some listed file was not read whole from the
// image, or not written whole to the host (or the listing could not be written).
struct RunFailures {
  bool fileNotRead = false;
  bool fileNotWritten = false;
};

// Some megabytes: the program keeps its one state in static storage (main.cpp), constructed
// before the main routine starts; its end at process exit closes the image file.
struct ToolState {
  image::D88Image image;  // the tool's one reader
  walk::WalkBuffers buffers;
  // The image and the files of standard output and standard error, which no host file may be.
  host::GuardedFiles guardedFiles;
  RunFailures runFailures;
  // How the listing's stream stood when the process started: closed (now on the null device),
  // and whether it is a terminal, where a name's control bytes are not shown as they are.
  bool listingClosedAtStart = false;
  bool listingIsTerminal = false;
};

}  // namespace d88extract
