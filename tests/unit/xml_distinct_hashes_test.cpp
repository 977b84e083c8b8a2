#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "xml/DistinctHashes.h"

namespace {

using xml::detail::DistinctHashes;

bool AllDistinct(const std::vector<uint64_t>& hashes) {
  DistinctHashes list(hashes.size());
  for (const uint64_t h : hashes) list.Add(h);
  return list.AllDistinct();
}

// Well-spread hashes, as a fair hash gives them, in many partitions for large counts.
std::vector<uint64_t> Spread(size_t n) {
  std::vector<uint64_t> v(n);
  uint64_t x = 0x243F6A8885A308D3ull;
  for (uint64_t& h : v) {
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    h = z ^ (z >> 31);
  }
  return v;
}

TEST(DistinctHashes, DistinctListsPassAtEverySize) {
  for (const size_t n : {0u, 1u, 2u, 17u, 4095u, 4096u, 5000u, 300000u}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(AllDistinct(Spread(n)));
  }
  EXPECT_TRUE(AllDistinct({0, 1, ~uint64_t(0)}));  // 0, which marks a free slot, once
}

// A repetition is found wherever the two stand, in one partition or among many.
TEST(DistinctHashes, ARepeatedHashIsFound) {
  struct Case {
    const char* name;
    size_t n;
    size_t first, second;  // the second takes the first's hash
  };
  for (const Case& c : {Case{"two of two", 2, 0, 1}, Case{"ends of a small list", 17, 0, 16},
                        Case{"ends of a large list", 300000, 0, 299999},
                        Case{"neighbours in a large list", 300000, 150000, 150001}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint64_t> v = Spread(c.n);
    v[c.second] = v[c.first];
    EXPECT_FALSE(AllDistinct(v));
  }
  std::vector<uint64_t> zeros = Spread(5000);
  zeros[10] = zeros[4000] = 0;
  EXPECT_FALSE(AllDistinct(zeros));
  // Hashes that differ only in their top and low bits are equal in neither.
  EXPECT_TRUE(AllDistinct({uint64_t(1) << 63 | 5, 5, 6}));
  EXPECT_FALSE(AllDistinct({uint64_t(1) << 63 | 5, 5, uint64_t(1) << 63 | 5}));
}

// Distinct hashes that share their partition and their slot bits, as crafted keys would: the
// verdict comes after a bounded walk and leaves the check to the caller.
TEST(DistinctHashes, HashesChosenToCollideAreNotVouchedFor) {
  std::vector<uint64_t> crafted;
  for (uint64_t i = 1; i <= 200000; ++i) crafted.push_back(i << 32);
  EXPECT_FALSE(AllDistinct(crafted));
}

}  // namespace

namespace {

// Short keys, which the tables' fast hash often gives equal hashes, meet only by chance here:
// names as a crafted tag numbers its prefixes, in both forms of code units.
TEST(DistinctHashes, ShortKeysGetDistinctHashes) {
  DistinctHashes bytes(200000), units(200000);
  for (int i = 1; i <= 200000; ++i) {
    const std::string name = "p" + std::to_string(i);
    const std::u16string wide(name.begin(), name.end());
    bytes.Add(DistinctHashes::Of(name.data(), name.size()));
    units.Add(DistinctHashes::Of(wide.data(), wide.size()));
  }
  EXPECT_TRUE(bytes.AllDistinct());
  EXPECT_TRUE(units.AllDistinct());
  // Every byte counts, at every length up to two words and a bit.
  for (size_t n = 1; n <= 20; ++n) {
    SCOPED_TRACE(n);
    DistinctHashes changed(n + 1);
    const std::string key(n, 'k');
    changed.Add(DistinctHashes::Of(key.data(), n));
    for (size_t at = 0; at < n; ++at) {
      std::string other = key;
      other[at] = 'K';
      changed.Add(DistinctHashes::Of(other.data(), n));
    }
    EXPECT_TRUE(changed.AllDistinct());
  }
  const char zeros[2] = {0, 0};
  EXPECT_NE(DistinctHashes::Of(zeros, 1), DistinctHashes::Of(zeros, 2));
  EXPECT_NE(DistinctHashes::OfPair(1, 2), DistinctHashes::OfPair(2, 1));
}

}  // namespace
