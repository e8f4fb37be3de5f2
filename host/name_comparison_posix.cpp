#include <cstring>

#include "name_comparison.h"

namespace host {

bool namesOneFile(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool hostNamesOneFile(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace host
