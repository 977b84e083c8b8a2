/*
 * Rebuilds the probe table, larger or in place, by putting each used slot back under its stored
 * tag, so no key is hashed or compared here.
 */
#include "xml/FlatIndex.h"

#include <bit>
#include <cstring>

namespace xml::detail {

size_t FlatIndex::LongRun(size_t capacity) { return 32 + 4 * size_t(std::countr_zero(capacity)); }

void FlatIndex::Reserve(size_t count) {
  // Ten entries need 20 slots, so 16 doubles to 32.
  size_t capacity = 16;
  while (capacity < 2 * count) capacity *= 2;
  if (capacity > capacity_) Resize(capacity);
}

void FlatIndex::Resize(size_t capacity) {
  Block bigger(capacity * sizeof(Slot));  // every slot free
  Slot* const old = slots_;
  const size_t oldCapacity = capacity_;
  slots_ = bigger.As<Slot>();
  capacity_ = capacity;
  longRun_ = LongRun(capacity);
  // Reads the old slots, so it must run before heap_ releases them.
  Place(old, oldCapacity);
  heap_ = std::move(bigger);  // frees the old slots when they were the heap's
}

void FlatIndex::Replace() {
  // Placing writes into slots_, so the entries are read from a copy.
  const auto copy = std::make_unique<Slot[]>(capacity_);
  std::memcpy(copy.get(), slots_, capacity_ * sizeof(Slot));
  std::memset(slots_, 0, capacity_ * sizeof(Slot));
  Place(copy.get(), capacity_);
  flooded_ = false;
}

void FlatIndex::Place(const Slot* from, size_t fromCapacity) {
  const size_t mask = capacity_ - 1;
  for (size_t k = 0; k < fromCapacity; ++k) {
    if (from[k].index == 0) continue;
    size_t i = from[k].tag & mask;
    // Ends because at least half the slots are free.
    for (++probes_; slots_[i].index != 0; ++probes_) i = (i + 1) & mask;
    slots_[i] = from[k];
  }
}

}  // namespace xml::detail
