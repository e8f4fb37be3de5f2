#include "page_images.h"

#include <string>

#include "fat12_image.h"
#include "file_system_builder.h"

namespace support {

namespace {
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
}  // namespace

Bytes pageTestImage() {
  const Bytes first =
      FileSystemDisk()
          .diskName("PAGE TEST")
          .file({"README", 0, text("the first README\n")})
          .file({"README", 1, text("the second README\n")})
          .file({"A/B", 2, text("a slash")})
          .file({"\x83\x66\x81\x5B\x83\x5E", 3, text("data")})  // データ
          .file({"LONG", 4, pattern(2000, 1), 0x9000})
          .file({"GONE", 12, text("gone")})
          // Text in code page 932 with every line end and control bytes, under
          // a name with a control byte.
          .file({"\x1B"
                 "ESC",
                 13, text("\x83\x66\x81\x5B\x83\x5E\r\nCR\rLF\n\x1B[0m\ttab\x80\xB1 end")})
          .removeSector(6, 4)   // LONG stops after its third sector
          .removeSector(10, 1)  // GONE's only sector
          .build();
  const Bytes second = FileSystemDisk()
                           .file({"README", 0, text("disk 1")})
                           .file({"CON", 1, text("a device")})
                           .build();
  // A size that leads back to the disk before: the scan finds disks 1 and 2 again and again.
  Bytes back = FileSystemDisk().build();
  writeLe32(back, kDiskSizeOffset, -static_cast<int32_t>(second.size()));
  return concat({first, second, back});
}

Bytes manyFilesImage() { return disksOfManyFiles(64); }

Bytes fat12PageImage() { return smallFat12Disk(); }

Bytes notAnImage() { return text("root:x:0:0:root:/root:/bin/sh\nnot a disk image at all\n"); }

}  // namespace support
