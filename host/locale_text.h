// How the user's terminal shows text.
#pragma once

namespace host {

// Whether names may be shown as UTF-8: on POSIX systems where the user's locale writes text as
// UTF-8; on Windows always, since d88 writes them to a console as Unicode (console_text.h) and
// to files and pipes as UTF-8.
bool localeIsUtf8();

}  // namespace host
