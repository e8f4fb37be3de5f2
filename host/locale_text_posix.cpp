#include <langinfo.h>

#include <cstring>

#include "locale_text.h"

namespace tool {

bool localeIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace tool
