// An open-addressing table of indexes into an array that its user keeps: entries are found by
// a hash the user computes and an equality test the user passes. Slots hold the index and the
// hash's low half, so that the table grows without hashing its keys again; at most half of
// them are in use. Nothing is ever removed. A user may lend the table its first slots.
//
// The table watches its probe runs: under a hash that behaves as a random one, with the table
// at most half full, one insertion in about a million walks more than 40 slots, one in 13
// million more than 56, and none of 40 million more than 96 (simulated), so a run longer than
// LongRun(), 32 slots and 4 more for every doubling of the table, means keys chosen to collide
// at any size, and a table of millions of entries still meets one by chance far less often
// than once in a thousand. Flooded() then says so, and the user moves the table to a keyed hash
// with Rehash; meeting one by chance costs only the keyed hash's speed, and crafted keys cost
// at most LongRun() probes a lookup before the move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "xml/Blocks.h"

namespace xml::detail {

class FlatIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Slot {
    uint32_t index;  // the entry's index + 1; 0 for a free slot
    uint32_t tag;    // the low half of its hash
  };

  FlatIndex() = default;
  // The table starts in `count` zeroed slots that the user keeps (a power of two).
  FlatIndex(Slot* lent, size_t count) : slots_(lent), capacity_(count), longRun_(LongRun(count)) {}
  FlatIndex(const FlatIndex&) = delete;
  FlatIndex& operator=(const FlatIndex&) = delete;

  // The index of an entry of hash h that same(index) accepts, else kNone.
  template <class Same>
  uint32_t Find(uint64_t h, Same same) {
    if (capacity_ == 0) return kNone;
    const size_t mask = capacity_ - 1;
    const size_t home = uint32_t(h) & mask;
    for (size_t i = home;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.index == 0 || (s.tag == uint32_t(h) && same(s.index - 1))) {
        Walked(home, i);
        return s.index == 0 ? kNone : s.index - 1;
      }
    }
  }

  // Adds index under hash h unless an entry that same() accepts is there; gives that entry's
  // index, or kNone when index was added.
  template <class Same>
  uint32_t FindOrAdd(uint64_t h, uint32_t index, Same same) {
    if (2 * (count_ + 1) > capacity_) Resize(capacity_ == 0 ? 16 : 2 * capacity_);
    const size_t mask = capacity_ - 1;
    const size_t home = uint32_t(h) & mask;
    size_t i = home;
    for (;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.index == 0) break;
      if (s.tag == uint32_t(h) && same(s.index - 1)) {
        Walked(home, i);
        return s.index - 1;
      }
    }
    Walked(home, i);
    slots_[i] = Slot{index + 1, uint32_t(h)};
    ++count_;
    return kNone;
  }

  // Starts loading the home slot of hash h: a loop over many keys asks for the slots of keys
  // a few steps ahead, so that a large table's slots come from memory side by side instead of
  // one after another.
  void Prefetch(uint64_t h) const {
    if (capacity_ == 0) return;
    const Slot* slot = &slots_[uint32_t(h) & (capacity_ - 1)];
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*slot));  // kept where the code is built for size, too
#else
    __builtin_prefetch(slot);
#endif
  }

  // Room for count entries without growing.
  void Reserve(size_t count);

  // Places every entry again under the hash that hashOf(index) gives, for a move to another
  // hash; the table is no longer flooded.
  template <class HashOf>
  void Rehash(HashOf hashOf) {
    for (size_t i = 0; i < capacity_; ++i)
      if (slots_[i].index != 0) slots_[i].tag = uint32_t(hashOf(slots_[i].index - 1));
    Replace();
  }

  bool Flooded() const { return flooded_; }
  // Slots examined so far, by lookups and by rebuilding the table: the table's work.
  size_t Probes() const { return probes_; }

 private:
  void Walked(size_t home, size_t i) {
    const size_t run = ((i - home) & (capacity_ - 1)) + 1;
    probes_ += run;
    if (run > longRun_) flooded_ = true;
  }
  static size_t LongRun(size_t capacity);
  // Moves the entries to a table of `capacity` slots; Replace places them again where their
  // tags now say, in as many slots.
  void Resize(size_t capacity);
  void Replace();
  void Place(const Slot* from, size_t fromCapacity);

  // Slots that the table owns, zeroed (Blocks.h): a large table comes from the system, never
  // written before use, in huge pages where the system has them.
  Block heap_;
  Slot* slots_ = nullptr;
  size_t capacity_ = 0;
  size_t longRun_ = 0;  // LongRun() of the capacity
  size_t count_ = 0;
  size_t probes_ = 0;
  bool flooded_ = false;
};

}  // namespace xml::detail
