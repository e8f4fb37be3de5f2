// Which host names can only mean a plain file directly in the current directory, under the rules
// of POSIX systems and of Windows.
#pragma once

namespace host {

// How a text spells the superscript digits ¹ ² ³, which Windows takes for the digit of a COM or
// LPT device as it takes 1 to 9; none where its encoding has no such character.
struct Superscripts {
  const char* digits[3];
};
constexpr Superscripts kUtf8Superscripts = {{"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"}};
constexpr Superscripts kWesternSuperscripts = {{"\xB9", "\xB2", "\xB3"}};  // code page 1252
constexpr Superscripts kNoSuperscripts = {{nullptr, nullptr, nullptr}};

// The rules of the system the tool runs on.
bool isHostFileName(const char* hostName);

// Not empty, not "." or "..", and no "/".
bool isPosixHostFileName(const char* hostName);

// Besides the POSIX rules: no control byte, none of * ? " < > | and no "\" or ":" where the
// active ANSI code page reads that byte as such (isLeadByte tells the first bytes of its
// double-byte characters); no reserved device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to
// LPT9 and COM¹ to LPT³ where the code page has those digits (superscripts), in any case, also
// with an extension); and no dot or space at the end, where the system would store the file
// under another name.
bool isWindowsHostFileName(const char* hostName, bool (*isLeadByte)(unsigned char),
                           const Superscripts& superscripts = kNoSuperscripts);

// A name Windows takes for a device (CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM1 to COM9, LPT1 to
// LPT9, COM¹ to COM³ and LPT¹ to LPT³), in any letter case: the part before the first dot
// decides, whatever follows it. The superscripts as the name's encoding spells them.
bool isReservedDeviceName(const char* name, const Superscripts& superscripts = kUtf8Superscripts);

}  // namespace host
