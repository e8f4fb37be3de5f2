#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "locale_text.h"

namespace host {

namespace {

constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};

// Whether a locale's name, language_TERRITORY.CODESET@modifier, names UTF-8 as its codeset, in
// any of the spellings systems use ("UTF-8", "utf8").
bool namesUtf8(const char* name) {
  const char* dot = std::strchr(name, '.');
  if (dot == nullptr) return false;
  char codeset[8] = {};
  int32_t length = 0;
  for (const char* p = dot + 1; *p != '\0' && *p != '@'; ++p) {
    if (*p == '-') continue;
    if (length == static_cast<int32_t>(sizeof codeset) - 1) return false;
    codeset[length++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  }
  return std::strcmp(codeset, "utf8") == 0;
}

// The locale the environment asks for text: the first of LC_ALL, LC_CTYPE and LANG that is set
// and not empty.
const char* askedLocale() {
  for (const char* variable : kLocaleVariables) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace

bool localeIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) return true;
  // A program linked statically cannot load the system's locales, and a locale may not be
  // installed: where the one asked for could not be set, its name tells its encoding.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const bool fellBack =
      current == nullptr || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0;
  const char* asked = askedLocale();
  return fellBack && asked != nullptr && namesUtf8(asked);
}

}  // namespace host
