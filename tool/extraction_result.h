// What became of one listed file: how much of it the image delivered, and whether its host file
// was written whole, with the reason when it was not.
#pragma once

namespace tool {

enum class ReadOutcome {
  Whole,       // the header and every content byte were read
  Short,       // the run stopped early: a missing sector or the end of the image
  Unreadable,  // its first sector is missing: nothing was written
};

enum class WriteOutcome {
  Written,        // the host file holds every byte that was read
  NotAttempted,   // nothing was read, so nothing was opened
  NameRefused,    // empty, ".", "..", holding "/", or refused by the host's own rules
  NotAPlainFile,  // a link, directory, FIFO or device stands under the name
  TheImage,       // the name leads to the image file being read
  CannotOpen,     // the system refused to create or open it (permission, space, limits, name)
  WriteFailed,    // a write or the close failed; the file holds what was written
};

struct ExtractionResult {
  ReadOutcome read = ReadOutcome::Unreadable;
  WriteOutcome write = WriteOutcome::NotAttempted;
};

}  // namespace tool
