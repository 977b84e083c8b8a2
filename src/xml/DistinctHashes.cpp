#include "xml/DistinctHashes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace xml::detail {

namespace {
// Hashes per partition, about: its table stays in the first caches.
constexpr size_t kPartition = 1024;
// Slots per hash of a partition: a table at most a quarter full mostly finds a hash's first
// slot free, which takes a third of the time of a table half full.
constexpr size_t kSlotsPerHash = 4;
// A probe run this long in such a table means hashes chosen to collide.
constexpr size_t kLongRun = 64;
}  // namespace

DistinctHashes::DistinctHashes(size_t capacity)
    : block_(capacity * sizeof(uint64_t)), hashes_(block_.As<uint64_t>()) {}

bool DistinctHashes::AllDistinct() const {
  const size_t n = size_;
  if (n < 2) return true;
  // Partitions by the top bits, each then checked in a table of its own under the low bits.
  const int bits = std::min(16, int(std::bit_width(n / kPartition)));
  const size_t parts = size_t(1) << bits;
  const auto partOf = [bits](uint64_t h) { return bits == 0 ? size_t(0) : size_t(h >> (64 - bits)); };
  std::vector<size_t> start(parts + 1, 0);
  for (size_t i = 0; i < n; ++i) ++start[partOf(hashes_[i]) + 1];
  size_t largest = 0;
  for (size_t p = 0; p < parts; ++p) {
    largest = std::max(largest, start[p + 1]);
    start[p + 1] += start[p];
  }
  // One partition needs no second copy.
  const Block scratch(parts > 1 ? n * sizeof(uint64_t) : 0);
  uint64_t* sorted = hashes_;
  if (parts > 1) {
    sorted = scratch.As<uint64_t>();
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i) sorted[next[partOf(hashes_[i])]++] = hashes_[i];
  }
  // Slots hold a hash; 0 marks a free one, so a hash of 0 is counted apart.
  const size_t slots = std::bit_ceil(kSlotsPerHash * largest);
  std::vector<uint64_t> table(slots);
  bool zero = false;
  for (size_t p = 0; p < parts; ++p) {
    const size_t count = start[p + 1] - start[p];
    const size_t mask = std::bit_ceil(kSlotsPerHash * count) - 1;
    std::memset(table.data(), 0, (mask + 1) * sizeof(uint64_t));
    for (size_t i = start[p]; i < start[p + 1]; ++i) {
      const uint64_t h = sorted[i];
      if (h == 0) {
        if (zero) return false;
        zero = true;
        continue;
      }
      size_t at = size_t(h) & mask;
      for (size_t run = 0; table[at] != 0; at = (at + 1) & mask) {
        if (table[at] == h || ++run == kLongRun) return false;
      }
      table[at] = h;
    }
  }
  return true;
}

}  // namespace xml::detail
