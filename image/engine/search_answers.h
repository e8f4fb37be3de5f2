// What the searches of each track found, so that a search asked again is answered at once: for
// each track index, the answers of the searches made from one track start for one cylinder, head
// and size code, by sector number. A search depends only on the file's bytes from the track's
// start, so the answers serve every disk whose track of that index starts there, until the file
// is closed. Fixed storage; a search from another start or for another key on the track index
// takes the place of what was kept, at no cost: every answer carries the stamp of its keeping.
#pragma once

#include <cstdint>

#include "d88_records.h"

namespace image::engine {

class SearchAnswers {
 public:
  static constexpr int32_t kSectorNumbers = 256;  // R is one byte

  // What a search found: the record holding the sector, or none (headerPosition kNotFound).
  struct Answer {
    static constexpr int32_t kNotFound = -1;
    int32_t headerPosition;
    uint16_t dataSize;
    uint32_t stamp;  // of the keeping it belongs to
  };

  SearchAnswers() = default;
  SearchAnswers(const SearchAnswers&) = delete;
  SearchAnswers& operator=(const SearchAnswers&) = delete;

  // The answer kept for the search of sector R on track trackIndex (0 to 163) from start, for
  // key (C, H and N packed by trackKey); none when that search was not answered yet.
  const Answer* find(int32_t trackIndex, int64_t start, uint32_t key, int32_t R) const {
    const Keeping& keeping = keepings_[trackIndex];
    if (keeping.stamp == 0 || keeping.start != start || keeping.key != key) return nullptr;
    const Answer& answer = answers_[trackIndex][R];
    return answer.stamp == keeping.stamp ? &answer : nullptr;
  }
  // Keeps what that search found, in the place of whatever the track index kept for another
  // start or key, and returns it as kept.
  const Answer& keep(int32_t trackIndex, int64_t start, uint32_t key, int32_t R,
                     int32_t headerPosition, int32_t dataSize) {
    Keeping& keeping = keepings_[trackIndex];
    if (keeping.stamp == 0 || keeping.start != start || keeping.key != key) {
      keeping = Keeping{start, key, nextStamp()};
    }
    Answer& answer = answers_[trackIndex][R];
    answer = Answer{headerPosition, static_cast<uint16_t>(dataSize), keeping.stamp};
    return answer;
  }
  // Forgets every answer: for another file.
  void clear() {
    for (Keeping& keeping : keepings_) keeping.stamp = 0;
  }

 private:
  // Which searches a track index's answers are of, and the stamp they carry; 0: none.
  struct Keeping {
    int64_t start;
    uint32_t key;
    uint32_t stamp;
  };

  // A stamp no answer kept carries. Stamps rise across clears, so that no answer of an earlier
  // keeping ever carries a stamp in use; after 2^32 - 1 of them every answer is forgotten once.
  uint32_t nextStamp() {
    if (++stamps_ != 0) return stamps_;
    for (auto& answers : answers_) {
      for (Answer& answer : answers) answer.stamp = 0;
    }
    for (Keeping& keeping : keepings_) keeping.stamp = 0;
    return stamps_ = 1;
  }

  Keeping keepings_[D88DiskHeader::kTrackCount] = {};
  uint32_t stamps_ = 0;
  Answer answers_[D88DiskHeader::kTrackCount][kSectorNumbers] = {};
};

}  // namespace image::engine
