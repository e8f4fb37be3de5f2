#include "locale_text.h"

namespace tool {

bool localeIsUtf8() { return false; }

}  // namespace tool
