// How the user's terminal shows text.
#pragma once

namespace host {

// Whether the user's locale writes text as UTF-8 (on Windows: never; the console shows the bytes
// of the active code page).
bool localeIsUtf8();

}  // namespace host
