// An open-addressing table of indexes into an array that its user keeps: entries are found by
// a hash the user computes (a keyed one, for tables that a document fills) and an equality
// test the user passes. Slots hold the index and the hash's low half, so that the table grows
// without hashing its keys again; at most half of them are in use. Nothing is ever removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xml::detail {

class FlatIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The index of an entry of hash h that same(index) accepts, else kNone.
  template <class Same>
  uint32_t Find(uint64_t h, Same same) const {
    if (slots_.empty()) return kNone;
    const size_t mask = slots_.size() - 1;
    for (size_t i = uint32_t(h) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.index == 0) return kNone;
      if (s.tag == uint32_t(h) && same(s.index - 1)) return s.index - 1;
    }
  }

  // Adds index under hash h unless an entry that same() accepts is there; gives that entry's
  // index, or kNone when index was added.
  template <class Same>
  uint32_t FindOrAdd(uint64_t h, uint32_t index, Same same) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = uint32_t(h) & mask;
    for (;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.index == 0) break;
      if (s.tag == uint32_t(h) && same(s.index - 1)) return s.index - 1;
    }
    slots_[i] = Slot{index + 1, uint32_t(h)};
    ++count_;
    return kNone;
  }

  // Room for count entries without growing.
  void Reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
  }

  void Clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  struct Slot {
    uint32_t index = 0;  // the entry's index + 1; 0 for a free slot
    uint32_t tag = 0;    // the low half of its hash
  };

  void Grow() { Rehash(slots_.empty() ? 16 : 2 * slots_.size()); }
  void Rehash(size_t capacity) {
    std::vector<Slot> bigger(capacity);
    const size_t mask = bigger.size() - 1;
    for (const Slot& s : slots_) {
      if (s.index == 0) continue;
      size_t i = s.tag & mask;
      while (bigger[i].index != 0) i = (i + 1) & mask;
      bigger[i] = s;
    }
    slots_.swap(bigger);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace xml::detail
