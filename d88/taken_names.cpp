#include "taken_names.h"

#include <cstring>

#include "name_comparison.h"

namespace d88 {

bool TakenNames::holds(int32_t folder, const char* name) const {
  for (int32_t k = 0; k < count_; ++k) {
    if (taken_[k].folder == folder && host::namesOneFile(taken_[k].name.text, name)) return true;
  }
  return false;
}

int32_t TakenNames::firstFreeSuffix(int32_t folder, const WrittenName& wanted,
                                    int32_t from) const {
  // Every suffix below the one an earlier entry of the same name got was taken then, and names
  // stay taken: the search goes on from there, so that many entries of one name cost no more
  // than one look each.
  int32_t n = 1;
  for (int32_t k = count_ - 1; k >= 0; --k) {
    const Taken& taken = taken_[k];
    if (taken.folder != folder || !host::namesOneFile(taken.wanted.text, wanted.text)) continue;
    n = taken.suffix();
    break;
  }
  if (n < from) n = from;
  while (holds(folder, n == 1 ? wanted.text : withSuffix(wanted, n).text)) ++n;
  return n;
}

void TakenNames::take(int32_t folder, const WrittenName& wanted, int32_t n, int32_t owner) {
  if (count_ == kCapacity) return;
  Taken& taken = taken_[count_++];
  taken.folder = folder;
  taken.suffixAfterFirst = n - 1;
  taken.ownerAfterNone = owner + 1;
  taken.name = n == 1 ? wanted : withSuffix(wanted, n);
  taken.wanted = wanted;
}

WrittenName TakenNames::takeFirstFree(int32_t folder, const WrittenName& wanted, int32_t& n,
                                      int32_t owner) {
  n = firstFreeSuffix(folder, wanted);
  take(folder, wanted, n, owner);
  return n == 1 ? wanted : withSuffix(wanted, n);
}

int32_t TakenNames::firstOwnerOf(const WrittenName& wanted) const {
  for (int32_t k = 0; k < count_; ++k) {
    if (host::namesOneFile(taken_[k].wanted.text, wanted.text)) return taken_[k].owner();
  }
  return -1;
}

}  // namespace d88
