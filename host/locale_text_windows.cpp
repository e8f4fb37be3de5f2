#include "locale_text.h"

namespace host {

bool localeIsUtf8() { return true; }

}  // namespace host
