#include "tool_state.h"

namespace tool {

d88::D88Image image;
bool hostWriteFailed = false;

}  // namespace tool
