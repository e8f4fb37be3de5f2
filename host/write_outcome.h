// Whether a host file was written whole, with the reason when it was not.
#pragma once

namespace host {

enum class WriteOutcome {
  Written,        // the host file holds every byte that was read
  NotAttempted,   // nothing was read, so nothing was opened
  NameRefused,    // empty, ".", "..", holding "/", or refused by the host's own rules
  NotAPlainFile,  // a link, directory, FIFO or device stands under the name
  TheImage,       // the name leads to the image file being read
  StandardStream,  // the name leads to the file standard output or standard error writes to
  CannotOpen,     // the system refused to create or open it (permission, space, limits, name)
  WriteFailed,    // a write or the close failed; the file holds what was written
};

}  // namespace host
