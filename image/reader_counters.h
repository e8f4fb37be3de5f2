// What the reader's searches and listings have cost since it was made: the records they took and
// how each one was reached, and the bytes its stream read from the file. Always kept, a few
// additions a record; the tests and the benchmark hold them to the bound the reader states.
#pragma once

#include <cstdint>

namespace d88 {

struct ReaderCounters {
  // Sector searches on a present track with an ID of bytes, and those of them that walked
  // because the track's note did not answer.
  int64_t searches = 0;
  int64_t walks = 0;
  // Records the walks of searches count as examined: taken one at a time, or passed by a landing.
  int64_t recordsExamined = 0;
  int64_t recordsStepped = 0;
  int64_t landingsTaken = 0;
  // Records listing walks took.
  int64_t recordsListed = 0;
  // How the records walked were reached: the table's next entry, a link, a lookup in the ordered
  // position index (at most 21 comparisons), the read of a header from the file.
  int64_t nextEntrySteps = 0;
  int64_t linkSteps = 0;
  int64_t indexLookups = 0;
  int64_t headersDecoded = 0;
  // Notes begun afresh (256 entries cleared each), and the steps the landings took to learn and
  // look up what they keep: places learnt for, slots probed.
  int64_t notesBegun = 0;
  int64_t landingSteps = 0;
  // Bytes the stream read from the file.
  int64_t bytesRead = 0;

  // What was counted from an earlier reading, before, up to this one.
  ReaderCounters since(const ReaderCounters& before) const {
    ReaderCounters d;
    d.searches = searches - before.searches;
    d.walks = walks - before.walks;
    d.recordsExamined = recordsExamined - before.recordsExamined;
    d.recordsStepped = recordsStepped - before.recordsStepped;
    d.landingsTaken = landingsTaken - before.landingsTaken;
    d.recordsListed = recordsListed - before.recordsListed;
    d.nextEntrySteps = nextEntrySteps - before.nextEntrySteps;
    d.linkSteps = linkSteps - before.linkSteps;
    d.indexLookups = indexLookups - before.indexLookups;
    d.headersDecoded = headersDecoded - before.headersDecoded;
    d.notesBegun = notesBegun - before.notesBegun;
    d.landingSteps = landingSteps - before.landingSteps;
    d.bytesRead = bytesRead - before.bytesRead;
    return d;
  }

  // The steps of all of it, each in the unit of one record taken from the table.
  static constexpr int64_t kIndexLookupSteps = 21;
  static constexpr int64_t kNoteSteps = 256;
  int64_t steps() const {
    return recordsStepped + recordsListed + nextEntrySteps + linkSteps + headersDecoded +
           kIndexLookupSteps * indexLookups + kNoteSteps * notesBegun + landingSteps;
  }
};

}  // namespace d88
