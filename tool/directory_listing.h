// Lists the directory of the current disk on standard output and extracts every listed file.
#pragma once

namespace tool {

void listDirectory();

}  // namespace tool
