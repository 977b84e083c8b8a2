// A list of 64-bit hashes and whether they are pairwise distinct, found partition by partition
// so that the work stays in the cache: a tag of a million attributes would otherwise probe a
// table of megabytes at random for each of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "xml/Blocks.h"

namespace xml::detail {

class DistinctHashes {
 public:
  // Room for `capacity` hashes.
  explicit DistinctHashes(size_t capacity);
  DistinctHashes(const DistinctHashes&) = delete;
  DistinctHashes& operator=(const DistinctHashes&) = delete;

  void Add(uint64_t h) { hashes_[size_++] = h; }

  // The hash to list for n code units: each eight bytes go through a bijective mix, so that
  // keys meet only as often as chance makes them. The fast hash of the tables (Hashing.h),
  // which their equality tests back up, gives equal hashes to many short keys.
  template <class Unit>
  static uint64_t Of(const Unit* units, size_t n) {
    const auto* b = reinterpret_cast<const unsigned char*>(units);
    const size_t bytes = n * sizeof(Unit);
    uint64_t h = Mix(bytes ^ 0x9E3779B97F4A7C15ull);
    if (bytes >= 8) {
      // The last eight bytes overlap the ones before them.
      for (size_t at = 0; at + 8 < bytes; at += 8) h = Mix(h ^ Load<uint64_t>(b + at));
      return Mix(h ^ Load<uint64_t>(b + bytes - 8));
    }
    uint64_t w = 0;
    if (bytes >= 4) w = Load<uint32_t>(b) | uint64_t(Load<uint32_t>(b + bytes - 4)) << 32;
    else if (bytes != 0) w = b[0] | uint64_t(b[bytes / 2]) << 8 | uint64_t(b[bytes - 1]) << 16;
    return Mix(h ^ w);
  }
  // The hash to list for a pair of keys, from the hashes that Of gives them.
  static uint64_t OfPair(uint64_t first, uint64_t second) { return Mix(first ^ Mix(second + 0xE7037ED1A0B428DBull)); }
  // True when no two hashes added are equal. False also when they pile up as only hashes
  // chosen to collide do, so that a crafted list costs no more than a fair one; the caller
  // then checks its keys another way.
  bool AllDistinct() const;

 private:
  template <class Word>
  static Word Load(const unsigned char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  // The finalizer of SplitMix64: a bijection of 64-bit words that spreads every bit to all.
  static uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  Block block_;
  uint64_t* hashes_;
  size_t size_ = 0;
};

}  // namespace xml::detail
