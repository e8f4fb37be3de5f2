// What the command asks of the process before it starts, and of its standard streams.
#pragma once

#include <cstdio>

namespace host {

// Opens the null device on every standard descriptor that is closed, so that no host file can
// take its place, and lets a write past the file size limit or into a pipe whose reader has gone
// fail instead of ending the process. Returns whether standard output was closed.
bool prepareProcess();

// Makes standard output take bytes as they are (on Windows, without turning line ends into CR LF).
void useBinaryStandardOutput();

// Whether the stream writes to a terminal.
bool isTerminal(std::FILE* stream);

// Whether standard output is a pipe or socket whose reader has gone, as when `| head` has read
// what it wanted: a write that failed there lost nothing anyone still waits for.
bool outputReaderGone();

}  // namespace host
