// Lists the directory of the current disk on standard output and extracts every listed file.
#pragma once

namespace d88extract {

void listDirectory();

}  // namespace d88extract
