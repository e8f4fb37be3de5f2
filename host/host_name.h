// Which host names can only mean a plain file directly in the current directory, under the rules
// of POSIX systems and of Windows.
#pragma once

namespace host {

// The rules of the system the tool runs on.
bool isHostFileName(const char* hostName);

// Not empty, not "." or "..", and no "/".
bool isPosixHostFileName(const char* hostName);

// Besides the POSIX rules: no control byte, none of * ? " < > | and no "\" or ":" where the
// active ANSI code page reads that byte as such (isLeadByte tells the first bytes of its
// double-byte characters); no reserved device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to
// LPT9, in any case, also with an extension); and no dot or space at the end, where the system
// would store the file under another name.
bool isWindowsHostFileName(const char* hostName, bool (*isLeadByte)(unsigned char));

// A name Windows takes for a device (CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM1 to COM9, LPT1 to
// LPT9), in any letter case: the part before the first dot decides, whatever follows it.
bool isReservedDeviceName(const char* name);

}  // namespace host
