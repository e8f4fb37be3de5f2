// Shell patterns that select entries by the name they are written under: "*" matches any run of
// characters, "?" one character, "[...]" one of a set ("[!...]" or "[^...]" one not in it, "a-z" a
// range), and "\" makes the next character stand for itself. Characters are those of UTF-8, so
// "?" matches a Japanese character as a whole. The same on every host. With ignoreCase a letter
// matches its other case too: the Latin letters, also the full-width ones.
#pragma once

namespace d88::extract {

bool matchesPattern(const char* pattern, const char* name, bool ignoreCase = false);

}  // namespace d88::extract
