#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <vector>

#include "os/Random.h"

namespace {

TEST(FillRandom, TwoDrawsDiffer) {
  std::array<unsigned char, 32> a{}, b{};
  os::FillRandom(a.data(), a.size());
  os::FillRandom(b.data(), b.size());
  EXPECT_NE(a, b);
}

// 8193 random bytes miss one of the 256 values with a chance of about 3e-12; the odd size
// checks that the last bytes are filled too.
TEST(FillRandom, FillsEveryByte) {
  std::vector<unsigned char> bytes(8193, 0);
  os::FillRandom(bytes.data(), bytes.size());
  std::bitset<256> seen;
  for (unsigned char c : bytes) seen.set(c);
  EXPECT_TRUE(seen.all());
  size_t zerosAtTheEnd = 0;
  while (zerosAtTheEnd < bytes.size() && bytes[bytes.size() - 1 - zerosAtTheEnd] == 0) ++zerosAtTheEnd;
  EXPECT_LT(zerosAtTheEnd, 4u);
}

}  // namespace
