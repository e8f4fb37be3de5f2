// Images built as an attacker would against a reader that remembers its walks: long runs of
// records no search matches, tracks that start at a place of their own on every disk, more
// records than the reader's pool holds, and sectors far apart. The benchmark builds them at full
// scale; the tests and the fuzz seeds at a small one, with a reader whose limits are as small.
//
// Every image has its disks' directories of their own, each listing files at scattered clusters,
// while the tracks of the files reach, through negative offsets, into one region of records
// stored in disk 0. Every record claims 65,535 sectors in its track, so that no count ends a walk
// early, and the first sector of every cluster holds the header of a file of the scale's size.
#pragma once

#include <string>
#include <vector>

#include "d88_builder.h"

namespace support {

enum class CraftedKind {
  // Records alike before the sectors; every track starts at the first one, so every search
  // passes all of them.
  same,
  // The same with every record different, and every track of every disk starting at its own
  // record near the front.
  scattered,
  // Chains of 65,535 records (at full scale), more than the pool holds; each begins with the
  // sectors of every track, and track t of disk d starts at its own sectors in chain (d + t) mod
  // chains: the sought sector is the first record of a track that goes on and on.
  chains,
  // The sectors of each track behind as many records no search matches as there are disks;
  // track t of disk d starts d records into them, at a place of its own on every disk.
  staggered,
  // The same tracks spread over chains of 65,535 records.
  staggeredChains,
  // Of every track the odd sectors in one half of the region and the even ones in the other,
  // about 110 KB apart at full scale, so that a run of sectors goes back and forth.
  farApart,
  // Chains whose records no search matches come first, then the sectors; every track of every
  // disk starts at its own record near the front of one: long walks, none alike, over more
  // records than the pool holds.
  beyondTheTable,
  // Records of 65,535 bytes (at full scale) no search matches, 1,024 of them, then the sectors;
  // every track of every disk starts at its own one: every walk reads a header 64 KiB after the
  // one before, over 67 MB.
  wideRecords,
  // The same over 1,018 records, where only every other track starts at its own one; the others
  // start at their sectors.
  everyOtherTrack,
  // Every track of every disk starts at a record of its own inside the data of a record of one
  // chain, and jumps from there onto the chain, each at its own depth: the listings of all the
  // tracks run along the same 60,000 records (at full scale) to the sectors and beyond, up to
  // 65,535 records each.
  mergingChains,
  // Every track of every disk starts at its own record of a run of adjacent ones, in front of
  // records alike, 60,000 with them (at full scale): every walk lands at one place.
  adjacentStarts,
  // The same as scattered without the sectors: every walk goes on to the end of its count, and
  // no file has a sector to write.
  nothingToWrite,
  // Ten chains of 65,000 records (at full scale) of usual keys no search matches, each ending in
  // the sectors of one file's tracks, where every file of every disk lies; track t of disk d
  // starts at chain (d + t) mod chains: four times more records than the pool holds, every walk
  // through a whole chain to its sectors.
  longChains,
  // The same with 128 bytes of data in every record of the chains.
  longChainsWide,
  // Every track of every disk starts at its own record of a run of adjacent ones, as in
  // adjacent-starts, but disk 0's last track at the first of them and disk 63's first at the
  // last: the tracks are met in falling order of their starts, and every walk passes the starts
  // of every track met before it.
  fallingStarts,
  // Sector k of every track in a region of its own, one region after another (about 40 KB apart
  // at full scale): a run of sectors reads one sector in each region.
  sectorRegions,
  // Every track of every disk, the directory's too, starts at a chain of its own, of 65,600
  // records (at full scale) of its own cylinder and head that no search matches: every listing
  // takes 65,535 records of its own, and no disk has a directory.
  ownTrackChains,
  // Eight pairs of chains (at full scale) whose records lie between each other's, each record's
  // data the next one's header, the two of a pair together larger than the half of the pool a
  // listing survey keeps; the tracks of the disks start at the chains in turn, and no search
  // matches a record.
  interleavedChains,
};

// Whether the files of a kind run whole; those of nothingToWrite have no sector.
bool craftedFilesRunWhole(CraftedKind kind);
// Whether the disks of a kind have a directory; those of ownTrackChains have none.
bool craftedDisksHaveDirectories(CraftedKind kind);

struct CraftedScale {
  int disks = 64;
  int filesPerDisk = 64;
  int fileSize = 65534;
  int clusters = 256;         // files start below this cluster
  int fillers = 60000;        // same, scattered: the records before the sectors
  int chainRecords = 0xFFFF;  // the records of one chain
  int chains = 5;
  int chainsBeyondTheTable = 10;  // 655,350 records at full scale, about what the pool holds
  int frontStarts = 2000;         // beyond-the-table: the records where tracks start
  int farApartTracks = 50;        // far-apart: the tracks its files lie on
  int wideRecords = 1024;         // wide-records; every-other-track has 6 fewer
  int wideRecordSize = 0xFFFF;    // the data bytes of each
  int longChains = 10;            // long-chains: 650,000 records at full scale
  int longChainRecords = 65000;
  int ownTrackRecords = 65600;     // own-track-chains: records of each chain
  int interleavedPairs = 8;        // interleaved-chains
  int interleavedRecords = 42000;  // of each chain

  static CraftedScale full() { return {}; }
  // A few disks of a few small files over a few hundred records: more than a pool of a dozen
  // holds, and wider than windows of 64 bytes.
  static CraftedScale small() {
    return {3, 4, 700, 20, 30, 200, 3, 5, 10, 6, 12, 300, 4, 150, 120, 2, 60};
  }
};

struct CraftedKindName {
  CraftedKind kind;
  const char* name;
};
// Every kind with its name, as the benchmark and the tests call it.
const std::vector<CraftedKindName>& craftedKinds();

Bytes craftedImage(CraftedKind kind, const CraftedScale& scale);

}  // namespace support
