// The values of a verb's options as the verbs take them alike (--disk, --file-system, -C), the
// images among its operands, and the first reason a command line cannot be used.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "disk_file_system.h"

namespace d88 {

// Keeps the first reason only: it is the one the user meets first on the line.
template <typename Options>
void refuse(Options& options, const char* error, const char* option) {
  if (options.error != nullptr) return;
  options.error = error;
  options.option = option;
}

// The value of an option whose name ends just before rest: rest itself where it holds any
// ("-CDIR"), else the next argument ("-C DIR"), i moving on to it; none where the command line
// ends first.
inline const char* valueAfter(int argc, char* argv[], int& i, const char* rest) {
  if (*rest != '\0') return rest;
  return i + 1 < argc ? argv[++i] : nullptr;
}

// Whether argv[i] is the long option longName that takes a value, as "--name=VALUE" (the value
// may be empty) or "--name VALUE"; sets value as valueAfter does.
inline bool takesLongValue(int argc, char* argv[], int& i, const char* longName,
                           const char*& value) {
  const char* argument = argv[i];
  const size_t length = std::strlen(longName);
  if (std::strncmp(argument, longName, length) != 0) return false;
  if (argument[length] == '=') {
    value = argument + length + 1;
    return true;
  }
  if (argument[length] != '\0') return false;
  value = valueAfter(argc, argv, i, argument + length);
  return true;
}

// "0,3,12": disk indexes from 0 to 63, as --disk gives them; false where the list is none.
template <size_t kMostDisks>
bool parseDiskList(const char* list, std::bitset<kMostDisks>& disks) {
  constexpr char kListSeparator = ',';
  if (*list == '\0') return false;
  while (true) {
    int32_t index = 0;
    const char* digits = list;
    for (; *list >= '0' && *list <= '9'; ++list) {
      index = index * 10 + (*list - '0');
      if (index >= static_cast<int32_t>(kMostDisks)) return false;
    }
    if (list == digits) return false;
    disks.set(static_cast<size_t>(index));
    if (*list == '\0') return true;
    if (*list++ != kListSeparator) return false;
  }
}

constexpr const char* kFileSystemOption = "--file-system";

// Takes the value of --file-system into options.fileSystem, or refuses one that names no file
// system.
template <typename Options>
void takeFileSystem(Options& options, const char* value, const char* argument) {
  const file_systems::FileSystemName* name =
      value == nullptr ? nullptr : file_systems::fileSystemNamed(value);
  if (name == nullptr) {
    refuse(options, "unknown file system, not fat12 or halftrack", argument);
    return;
  }
  options.fileSystem.forced = true;
  options.fileSystem.fileSystem = name->fileSystem;
}

// Takes the value of --disk into options.disks, or refuses it.
template <typename Options>
void takeDiskList(Options& options, const char* value, const char* argument) {
  if (value == nullptr) {
    refuse(options, "option needs a value", argument);
  } else if (!parseDiskList(value, options.disks)) {
    refuse(options, "invalid disk list", argument);
  }
}

// Gathers an image operand at the front of argv, from argv[1] on: never ahead of the reading,
// so that nothing unread is overwritten.
template <typename Options>
void gatherImage(Options& options, char* argv[], char* argument) {
  argv[1 + options.imageCount++] = argument;
}

// Once the command line is read: the images gathered, the first of them the one a run reads
// first; a line that names none is refused.
template <typename Options>
void takeImages(Options& options, char* argv[]) {
  if (options.imageCount == 0) refuse(options, "no image given", nullptr);
  options.images = argv + 1;
  options.image = options.imageCount > 0 ? argv[1] : nullptr;
}

// Takes the value of -C, --directory into options.directory, or refuses none or an empty one.
template <typename Options>
void takeFolder(Options& options, const char* value, const char* argument) {
  if (value == nullptr) {
    refuse(options, "option needs a value", argument);
  } else if (*value == '\0') {
    refuse(options, "empty folder name", argument);
  } else {
    options.directory = value;
  }
}

}  // namespace d88
