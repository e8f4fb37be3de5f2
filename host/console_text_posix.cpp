#include "console_text.h"

namespace host {

void putText(const char* utf8, std::FILE* stream) { std::fputs(utf8, stream); }

}  // namespace host
