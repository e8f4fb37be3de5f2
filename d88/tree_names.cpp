/*
 * Keeps the taken names in a hash table with linear probing, their texts end to end in one buffer.
 * firstFreeSuffix probes candidates through holds; take then records the chosen name without
 * checking for a duplicate, so the search comes first.
 */
#include "tree_names.h"

#include <cstring>

#include "name_comparison.h"

namespace d88 {

uint32_t TreeNames::slotHash(int32_t folder, const char* name) {
  constexpr uint32_t kFolderPrime = 0x9E3779B1u;
  return host::nameHash(name) ^ (static_cast<uint32_t>(folder) * kFolderPrime);
}

void TreeNames::clear() {
  if (count_ > 0) {
    for (Slot& slot : slots_) slot = Slot();
  }
  count_ = 0;
  used_ = 0;
  foldersMade_ = 0;
}

bool TreeNames::holds(int32_t folder, const char* name) const {
  const uint32_t hash = slotHash(folder, name);
  for (uint32_t k = hash % kSlots;; k = (k + 1) % kSlots) {
    const Slot& slot = slots_[k];
    // A free slot ends the search, which is sound because names are never removed singly; at most
    // half the slots fill, so one is always met.
    if (slot.folderPlusOne == 0) return false;
    if (slot.hash == hash && slot.folderPlusOne == folder + 1 &&
        host::namesOneFile(text_ + slot.at, name)) {
      return true;
    }
  }
}

int32_t TreeNames::firstFreeSuffix(int32_t folder, const TreeName& wanted, int32_t from) const {
  // With NAME and NAME_2 held, n goes from 1 to 3.
  int32_t n = from;
  while (holds(folder, n == 1 ? wanted.text : withSuffix(wanted, n).text)) ++n;
  return n;
}

void TreeNames::take(int32_t folder, const TreeName& name) {
  // A name that doesn't fit with its terminator is dropped silently, and holds won't find it.
  if (count_ == kMostNames || used_ + name.length + 1 > kTextCapacity) return;
  const uint32_t hash = slotHash(folder, name.text);
  uint32_t k = hash % kSlots;
  while (slots_[k].folderPlusOne != 0) k = (k + 1) % kSlots;
  slots_[k] = {folder + 1, hash, used_};
  std::memcpy(text_ + used_, name.text, static_cast<size_t>(name.length) + 1);
  used_ += name.length + 1;
  ++count_;
}

}  // namespace d88
