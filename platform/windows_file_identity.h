// A file's identity as Windows tells files apart: the volume serial number and the file index
// that GetFileInformationByHandle reports. For the Windows sources only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "file_identity.h"

namespace platform {

inline FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return FileIdentity::of(
      information.dwVolumeSerialNumber,
      (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow);
}

}  // namespace platform
