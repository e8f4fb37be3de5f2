/*
 * Reads the files of a FAT12 volume out of a raw image in memory. The parameter block gives the
 * layout, from which the places of the table, the root and the clusters are worked out. A
 * depth-first walk then goes through the directories, joins long names to their short entries and
 * follows each file's chain. Directory clusters already read are remembered over the whole walk,
 * so damaged links cannot make it go round forever.
 */
#include "reference_fat12.h"

#include <set>

namespace support {

namespace {

// The volume's measures, with places in bytes from the start of the image. With 512-byte sectors,
// 1 reserved, 2 tables of 9 and 224 root entries, the root starts at 19 * 512 = 9728 and the data
// at 9728 + 7168 = 16896.
struct Layout {
  int sectorBytes = 0;
  int perCluster = 0;
  int reserved = 0;
  int fats = 0;
  int rootEntries = 0;
  int perFat = 0;
  long total = 0;
  long rootStart() const { return static_cast<long>(reserved + fats * perFat) * sectorBytes; }
  long dataStart() const { return rootStart() + static_cast<long>(rootEntries) * 32; }
  long clusterBytes() const { return static_cast<long>(perCluster) * sectorBytes; }
  long clusters() const { return (total * sectorBytes - dataStart()) / clusterBytes(); }
};

int le16(const Bytes& b, long at) { return b[at] | b[at + 1] << 8; }

// Holds references to the image and the layout, so both must outlive it.
class Reading {
 public:
  Reading(const Bytes& raw, const Layout& layout) : raw_(raw), layout_(layout) {}

  int next(int cluster) const {
    // Two 12-bit entries share three bytes. Cluster 2 is the low 12 bits of the pair at offset 3,
    // cluster 3 the high 12 bits of the pair at offset 4.
    const long at = static_cast<long>(layout_.reserved) * layout_.sectorBytes + cluster * 3L / 2;
    const int pair = le16(raw_, at);
    return cluster % 2 == 0 ? pair & 0xFFF : pair >> 4;
  }
  // Cluster numbers start at 2, so 2847 clusters are numbered 2 to 2848.
  bool valid(int cluster) const { return cluster >= 2 && cluster < layout_.clusters() + 2; }
  long clusterAt(int cluster) const {
    return layout_.dataStart() + (cluster - 2) * layout_.clusterBytes();
  }

  // The entries of a directory: the root's area, or the clusters of a chain.
  std::vector<long> directoryEntries(int first) {
    std::vector<long> places;
    if (first == 0) {
      for (int k = 0; k < layout_.rootEntries; ++k) places.push_back(layout_.rootStart() + 32L * k);
      return places;
    }
    std::set<int> seen;
    for (int cluster = first; valid(cluster) && !read_.count(cluster) && !seen.count(cluster);
         cluster = next(cluster)) {
      seen.insert(cluster);
      for (long k = 0; k < layout_.clusterBytes() / 32; ++k) {
        places.push_back(clusterAt(cluster) + 32 * k);
      }
    }
    // A later folder whose chain leads into these clusters stops there.
    read_.insert(seen.begin(), seen.end());
    return places;
  }

  void walk(int first, const std::string& above, int depth,
            std::vector<ReferenceFat12File>& files) {
    // The root has no cluster and passes as 0; a folder already read is not entered again.
    if (first != 0 && (read_.count(first) || depth > 32)) return;
    std::vector<std::pair<int, Bytes>> parts;  // the VFAT parts, their order and 26 bytes
    for (const long at : directoryEntries(first)) {
      if (at + 32 > static_cast<long>(raw_.size())) return;
      const uint8_t firstByte = raw_[at];
      const uint8_t attributes = raw_[at + 11];
      // A zero first byte marks the end of the directory, and nothing after it is looked at.
      if (firstByte == 0) return;
      if (firstByte == 0xE5) {
        // Long name parts belong to the short entry right after them, so a deleted entry between
        // breaks the link.
        parts.clear();
        continue;
      }
      // This must come before the test for volume labels, as 0x0F contains the label bit 0x08.
      if (attributes == 0x0F) {
        Bytes units;
        for (const int o : {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30}) {
          units.push_back(raw_[at + o]);
          units.push_back(raw_[at + o + 1]);
        }
        // It lands at index 26, where nameOf compares it.
        units.push_back(raw_[at + 13]);  // the checksum last
        parts.emplace_back(firstByte, units);
        continue;
      }
      // Volume labels are no files, and the entries "." and ".." would lead back to this folder
      // and its parent.
      if ((attributes & 0x08) != 0 || firstByte == '.') {
        parts.clear();
        continue;
      }
      const std::string name = nameOf(at, parts);
      parts.clear();
      const int cluster = le16(raw_, at + 26);
      const std::string path = above + name;
      if ((attributes & 0x10) != 0) {
        // Cluster 0 would be taken for the root by the call, so such a folder is passed over.
        if (depth < 32 && cluster != 0) walk(cluster, path + "/", depth + 1, files);
        continue;
      }
      files.push_back(file(
          path, cluster,
          static_cast<long>(le16(raw_, at + 28)) | static_cast<long>(le16(raw_, at + 30)) << 16));
    }
  }

 private:
  std::string nameOf(long at, const std::vector<std::pair<int, Bytes>>& parts) const {
    uint8_t sum = 0;
    // The checksum of the 11 short name bytes: rotate right by one bit, then add the next byte.
    for (int i = 0; i < 11; ++i)
      sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + raw_[at + i]);
    // The last part is stored first and carries 0x40 with the number of parts: 0x43 must be
    // followed by 2 and 1, each with the short name's checksum. Otherwise the short name is used.
    bool ordered = !parts.empty() && (parts[0].first & 0x40) != 0;
    const int count = ordered ? parts[0].first & 0x1F : 0;
    ordered = ordered && static_cast<int>(parts.size()) == count;
    for (size_t k = 0; ordered && k < parts.size(); ++k) {
      ordered =
          (parts[k].first & 0x1F) == count - static_cast<int>(k) && parts[k].second[26] == sum;
    }
    if (ordered) {
      std::vector<int> units;
      // Backwards, as the parts are stored from the name's end to its start.
      for (size_t k = parts.size(); k-- > 0;) {
        for (int u = 0; u < 26; u += 2) {
          units.push_back(parts[k].second[u] | parts[k].second[u + 1] << 8);
        }
      }
      if (units.size() > 255) units.resize(255);  // the most units of a VFAT name
      std::string utf8;
      // The name is UTF-16 up to its end; one with a lone surrogate, or none at all, is no name
      // and the short name stands.
      bool sound = true;
      for (size_t i = 0; i < units.size() && units[i] != 0 && units[i] != 0xFFFF; ++i) {
        long code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
          // A surrogate pair makes one code: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
          code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
          sound = false;
          break;
        }
        if (code < 0x80) {
          utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
          utf8 += static_cast<char>(0xC0 | (code >> 6));
          utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
          // Three bytes of UTF-8: 0x3042 becomes E3 81 82.
          utf8 += static_cast<char>(0xE0 | (code >> 12));
          utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          utf8 += static_cast<char>(0xF0 | (code >> 18));
          utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
          utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
      }
      if (sound && !utf8.empty()) return utf8;
    }
    const uint8_t flags = raw_[at + 12];
    // Spaces pad each part at its end; a space inside a part is the name's own.
    const auto end = [&](int from, int to) {
      while (to > from && raw_[at + to - 1] == ' ') --to;
      return to;
    };
    std::string name;
    for (int i = 0; i < end(0, 8); ++i) {
      // A first byte of 0x05 stands for 0xE5, which would mark the entry deleted.
      char c = static_cast<char>(i == 0 && raw_[at] == 0x05 ? 0xE5 : raw_[at + i]);
      // Flag 0x08 shows the base in lower case and 0x10 the extension: README.TXT with 0x08 alone
      // becomes readme.TXT.
      if ((flags & 0x08) != 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      name += c;
    }
    if (end(8, 11) > 8) name += '.';
    for (int i = 8; i < end(8, 11); ++i) {
      char c = static_cast<char>(raw_[at + i]);
      if ((flags & 0x10) != 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      name += c;
    }
    return name;
  }

  // Each early return leaves whole false and keeps the bytes gathered so far. An empty file is
  // whole whatever its first cluster.
  ReferenceFat12File file(const std::string& path, int first, long size) const {
    ReferenceFat12File file;
    file.path = path;
    std::set<int> seen;
    long left = size;
    int cluster = first;
    while (left > 0) {
      if (!valid(cluster) || seen.count(cluster)) return file;
      seen.insert(cluster);
      const long count = left < layout_.clusterBytes() ? left : layout_.clusterBytes();
      const long at = clusterAt(cluster);
      if (at + count > static_cast<long>(raw_.size())) return file;
      file.bytes.insert(file.bytes.end(), raw_.begin() + at, raw_.begin() + at + count);
      left -= count;
      // The link of the last cluster needed is not looked at, so a bad end of chain does not count
      // as damage.
      if (left == 0) break;
      const int following = next(cluster);
      // The chain ends or breaks here while bytes are still due.
      if (following < 2 || following >= 0xFF0) return file;
      cluster = following;
    }
    file.whole = true;
    return file;
  }

  const Bytes& raw_;
  const Layout& layout_;
  std::set<int> read_;  // directory clusters
};

}  // namespace

std::vector<ReferenceFat12File> referenceFat12Files(const Bytes& raw) {
  std::vector<ReferenceFat12File> files;
  if (raw.size() < 512) return files;
  Layout layout;
  layout.sectorBytes = le16(raw, 11);
  layout.perCluster = raw[13];
  layout.reserved = le16(raw, 14);
  layout.fats = raw[16];
  layout.rootEntries = le16(raw, 17);
  layout.total = le16(raw, 19);
  layout.perFat = le16(raw, 22);
  // These checks also keep the divisor in clusters() above zero.
  if (layout.sectorBytes < 128 || layout.perCluster < 1 || layout.reserved < 1 || layout.fats < 1 ||
      layout.perFat < 1 || layout.dataStart() >= layout.total * layout.sectorBytes) {
    return files;
  }
  Reading reading(raw, layout);
  reading.walk(0, "", 0, files);
  return files;
}

}  // namespace support
