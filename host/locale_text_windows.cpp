#include "locale_text.h"

namespace host {

bool localeIsUtf8() { return false; }

}  // namespace host
