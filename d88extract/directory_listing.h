// Lists the directory of the current disk on standard output and extracts every listed file.
#pragma once

#include "tool_state.h"

namespace d88extract {

void listDirectory(ToolState& tool);

}  // namespace d88extract
