/*
 * Builds an archive in one forward pass: bytes already handed to the sink are never revisited, so
 * whatever a header must say is worked out before the header goes out. Each accepted entry leaves
 * a record in entries_ and its name in names_, and finish turns those records into the central
 * directory. written_ counts the bytes handed on and so gives the offsets. A call to start must
 * come first, since it sets the sink and clears the counts, then the adds, then one finish.
 */
#include "zip_writer.h"

#include <array>
#include <cstring>

namespace web {

namespace {

// The records of the format, with the offsets of their fields.
struct LocalHeader {
  static constexpr uint32_t kSignature = 0x04034B50;
  static constexpr int32_t kSize = 30;
  static constexpr int32_t kVersionNeeded = 4, kFlags = 6, kMethod = 8, kTime = 10, kDate = 12,
                           kCrc = 14, kCompressedSize = 18, kSize32 = 22, kNameLength = 26,
                           kExtraLength = 28;
};
// The fields shared with the local header sit two bytes later here, because a second version field
// comes first: the CRC is at 16 instead of 14.
struct CentralHeader {
  static constexpr uint32_t kSignature = 0x02014B50;
  static constexpr int32_t kSize = 46;
  static constexpr int32_t kVersionMadeBy = 4, kVersionNeeded = 6, kFlags = 8, kMethod = 10,
                           kTime = 12, kDate = 14, kCrc = 16, kCompressedSize = 20, kSize32 = 24,
                           kNameLength = 28, kExtraLength = 30, kCommentLength = 32,
                           kDiskStart = 34, kInternalAttributes = 36, kExternalAttributes = 38,
                           kLocalOffset = 42;
};
struct EndOfCentralDirectory {
  static constexpr uint32_t kSignature = 0x06054B50;
  static constexpr int32_t kSize = 22;
  static constexpr int32_t kDisk = 4, kDirectoryDisk = 6, kEntriesHere = 8, kEntries = 10,
                           kDirectorySize = 12, kDirectoryOffset = 16, kCommentLength = 20;
};

constexpr uint16_t kVersion20 = 20;       // 2.0: what a stored file with a UTF-8 name needs
constexpr uint16_t kMadeOnUnix = 3 << 8;  // so that the attributes below are read as modes
constexpr uint16_t kUtf8Names = 1 << 11;  // general purpose flag 11: names are UTF-8
constexpr uint16_t kStored = 0;           // no compression
// Years since 1980 start at bit 9, the month at bit 5 and the day at bit 0, which makes 33. Month
// and day count from 1, so a plain 0 would be no valid date.
constexpr uint16_t kFirstDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the first zip date
constexpr uint16_t kMidnight = 0;
constexpr uint32_t kPlainFileMode = 0100644;  // a regular file, rw-r--r--
constexpr uint32_t kFolderMode = 040755;      // a directory, rwxr-xr-x
constexpr uint32_t kDosFolder = 0x10;         // the attribute of a folder, for readers of DOS
constexpr size_t kLongestField = 0xFFFF;      // of a name or the comment
constexpr uint64_t kLargestOffset = 0xFFFFFFFF;
constexpr uint32_t kCrcPolynomial = 0xEDB88320;

// Entry n is the remainder of the single byte n after eight shifts, lowest bit first. For n = 128,
// seven shifts bring the set bit down to 1 and the eighth gives kCrcPolynomial itself.
constexpr std::array<uint32_t, 256> crcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? kCrcPolynomial ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = crcTable();

void put16(unsigned char* at, uint16_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

// Lowest byte first whatever the machine's own order, as zip wants it: 0x04034B50 becomes 50 4B 03
// 04.
void put32(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

// Inverting on entry and again on exit lets a result be passed back in as crc to continue over the
// next bytes. With a count of 0 it returns crc unchanged and never touches bytes, so a folder's
// null pointer gives 0.
uint32_t crc32(const unsigned char* bytes, int32_t count, uint32_t crc) {
  crc = ~crc;
  for (int32_t i = 0; i < count; ++i) crc = kCrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void ZipWriter::put(const unsigned char* bytes, int32_t count) {
  if (count == 0) return;  // an empty file's bytes, which may be none at all
  sink_(bytes, count, context_);
  written_ += static_cast<uint64_t>(count);
}

bool ZipWriter::add(const char* name, const unsigned char* bytes, int32_t size) {
  return addEntry(name, false, bytes, size);
}

bool ZipWriter::addFolder(const char* name) { return addEntry(name, true, nullptr, 0); }

bool ZipWriter::addEntry(const char* name, bool folder, const unsigned char* bytes, int32_t size) {
  const size_t nameLength = std::strlen(name);
  // Summed in 64 bits so that it cannot wrap before the limit test. A folder "a/" added first ends
  // at 30 + 2 + 0 = 32.
  const uint64_t end = written_ + LocalHeader::kSize + nameLength + static_cast<uint64_t>(size);
  // Every test comes before any change, so a refused entry leaves the archive as it was and finish
  // can still close it. Accepted entries keep written_ within 32 bits, which the casts of offsets
  // rely on, and namesUsed_ below kNameCapacity, so the subtraction stays positive.
  if (count_ == kMostFiles || nameLength > kLongestField ||
      nameLength >= static_cast<size_t>(kNameCapacity - namesUsed_) || end > kLargestOffset) {
    return false;
  }
  Entry& entry = entries_[count_++];
  entry.nameAt = namesUsed_;
  // Kept because finish writes the name a second time, when the caller may have reused its buffer.
  // No terminator is stored; nameLength marks the end.
  std::memcpy(names_ + namesUsed_, name, nameLength);
  namesUsed_ += static_cast<int32_t>(nameLength);
  entry.nameLength = static_cast<uint16_t>(nameLength);
  entry.folder = folder;
  entry.crc = crc32(bytes, size);
  entry.size = static_cast<uint32_t>(size);
  // Taken before the first put below, which moves written_ past the start of this header.
  entry.offset = static_cast<uint32_t>(written_);

  unsigned char header[LocalHeader::kSize] = {};
  put32(header, LocalHeader::kSignature);
  put16(header + LocalHeader::kVersionNeeded, kVersion20);
  put16(header + LocalHeader::kFlags, kUtf8Names);
  put16(header + LocalHeader::kMethod, kStored);
  put16(header + LocalHeader::kTime, kMidnight);
  put16(header + LocalHeader::kDate, kFirstDosDate);
  put32(header + LocalHeader::kCrc, entry.crc);
  put32(header + LocalHeader::kCompressedSize, entry.size);
  put32(header + LocalHeader::kSize32, entry.size);
  put16(header + LocalHeader::kNameLength, entry.nameLength);
  put16(header + LocalHeader::kExtraLength, 0);
  put(header, LocalHeader::kSize);
  put(nameOf(entry), entry.nameLength);
  put(bytes, size);
  return true;
}

void ZipWriter::finish(const char* comment) {
  // Must be read before the loop, whose puts advance written_.
  const auto directoryOffset = static_cast<uint32_t>(written_);
  for (int32_t k = 0; k < count_; ++k) {
    const Entry& entry = entries_[k];
    unsigned char header[CentralHeader::kSize] = {};
    put32(header, CentralHeader::kSignature);
    put16(header + CentralHeader::kVersionMadeBy, kMadeOnUnix | kVersion20);
    put16(header + CentralHeader::kVersionNeeded, kVersion20);
    put16(header + CentralHeader::kFlags, kUtf8Names);
    put16(header + CentralHeader::kMethod, kStored);
    put16(header + CentralHeader::kTime, kMidnight);
    put16(header + CentralHeader::kDate, kFirstDosDate);
    put32(header + CentralHeader::kCrc, entry.crc);
    put32(header + CentralHeader::kCompressedSize, entry.size);
    put32(header + CentralHeader::kSize32, entry.size);
    put16(header + CentralHeader::kNameLength, entry.nameLength);
    put16(header + CentralHeader::kExtraLength, 0);
    put16(header + CentralHeader::kCommentLength, 0);
    put16(header + CentralHeader::kDiskStart, 0);
    put16(header + CentralHeader::kInternalAttributes, 0);
    // The upper 16 bits hold the Unix mode, the low byte the DOS attributes: a folder gets
    // 0x41ED0010, a file 0x81A40000.
    put32(header + CentralHeader::kExternalAttributes,
          entry.folder ? (kFolderMode << 16) | kDosFolder : kPlainFileMode << 16);
    put32(header + CentralHeader::kLocalOffset, entry.offset);
    put(header, CentralHeader::kSize);
    put(nameOf(entry), entry.nameLength);
  }
  unsigned char end[EndOfCentralDirectory::kSize] = {};
  put32(end, EndOfCentralDirectory::kSignature);
  put16(end + EndOfCentralDirectory::kDisk, 0);
  put16(end + EndOfCentralDirectory::kDirectoryDisk, 0);
  put16(end + EndOfCentralDirectory::kEntriesHere, static_cast<uint16_t>(count_));
  put16(end + EndOfCentralDirectory::kEntries, static_cast<uint16_t>(count_));
  // Unsigned subtraction gives the right size even if the directory itself carries written_ past
  // 32 bits.
  put32(end + EndOfCentralDirectory::kDirectorySize,
        static_cast<uint32_t>(written_) - directoryOffset);
  put32(end + EndOfCentralDirectory::kDirectoryOffset, directoryOffset);
  size_t commentLength = std::strlen(comment);
  if (commentLength > kLongestField) commentLength = kLongestField;
  put16(end + EndOfCentralDirectory::kCommentLength, static_cast<uint16_t>(commentLength));
  put(end, EndOfCentralDirectory::kSize);
  put(reinterpret_cast<const unsigned char*>(comment), static_cast<int32_t>(commentLength));
}

}  // namespace web
