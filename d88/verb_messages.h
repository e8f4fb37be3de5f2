// What every verb of d88 says the same way: its messages name the program, the file and the
// reason; a wrong command line ends with a hint at the verb's help.
#pragma once

#include <cstdio>

#include "d88_version.h"
#include "file_identity.h"
#include "verb.h"

namespace d88 {

constexpr int kExitSuccess = 0;
constexpr int kExitCannotStart = 1;
constexpr int kExitIncomplete = 2;

constexpr const char* kProgram = "d88";
constexpr const char* kVersionText = "d88 " D88_VERSION "\n";

// The error of an option no row of the verb names.
constexpr const char* kUnknownOption = "unknown option";

// "d88: ERROR: OPTION" (or "d88: ERROR"), with the option meant after an unknown one where a
// habit or its spelling tells it, the verb's usage line and where its help is; returns
// kExitCannotStart.
int usageError(const Verb& verb, const char* error, const char* option);

// "d88: PATH: REASON" for an image or folder that cannot be opened or made; returns
// kExitCannotStart.
int openFailure(const char* path, int error);

// "d88: PATH: TEXT", the path shown with putShown.
void complain(const char* path, const char* text);
// Starts such a line, "d88: PATH: ", on standard error, and returns the stream for the rest.
std::FILE* startComplaint(const char* path);

// Whether standard output is the image at path, whose file a verb must never write into (as
// `d88 extract -p IMAGE >> IMAGE` would): says so.
bool outputIsTheImage(const char* path, const platform::FileIdentity& image);

// Flushes standard output; where what was written there did not all arrive (the device full,
// or the stream closed when the process started), says so and returns false.
bool flushStandardOutput(bool outputClosedAtStart);

// Writes texts on standard output, a help or the version, and checks that they arrived: where
// they could not be written (standard output full, or closed when the process started) says so
// and returns kExitIncomplete, else kExitSuccess.
int writeOut(const char* first, const char* second, bool outputClosedAtStart);

// Writes text from the command line as UTF-8 (converted from the active code page on Windows),
// with every control byte as \xNN, so that a path or pattern never sends a terminal a command.
void putShown(const char* text, std::FILE* stream);

}  // namespace d88
