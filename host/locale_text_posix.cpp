#include <langinfo.h>

#include <cstring>

#include "locale_text.h"

namespace host {

bool localeIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace host
