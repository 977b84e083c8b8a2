#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "os/LargeMemory.h"
#include "xml/Blocks.h"

namespace {

// Sizes on either side of a huge page's multiple: every byte is zero, and writable up to the last.
TEST(LargeMemory, BlocksAreZeroedAndWritableToTheirEnd) {
  for (const size_t bytes : {os::kLargeBlock, os::kLargeBlock + 1, 3 * os::kLargeBlock - 7}) {
    SCOPED_TRACE(bytes);
    auto* block = static_cast<unsigned char*>(os::AllocateLarge(bytes));
    ASSERT_NE(block, nullptr);
    size_t nonzero = 0;
    for (size_t i = 0; i < bytes; ++i) nonzero += block[i] != 0;
    EXPECT_EQ(nonzero, 0u);
    for (size_t i = 0; i < bytes; i += 4096) block[i] = 1;
    block[bytes - 1] = 1;
#if !defined(_WIN32)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % os::kLargeBlock, 0u);
#endif
    os::FreeLarge(block, bytes);
  }
}

ptrdiff_t gReported = 0;
void Report(ptrdiff_t bytes) { gReported += bytes; }

// The account of a benchmark sees the large blocks, which no operator new counts, and only them.
TEST(LargeMemory, LargeBlocksAreReportedWhileTheyAreHeld) {
  gReported = 0;
  xml::detail::ObserveLargeBlocks(Report);
  const size_t large = os::kLargeBlock + 100;
  void* small = xml::detail::AllocateBlock(4096);
  void* block = xml::detail::AllocateBlock(large);
  EXPECT_EQ(gReported, ptrdiff_t(large));
  EXPECT_EQ(static_cast<unsigned char*>(small)[4095], 0);
  EXPECT_EQ(static_cast<unsigned char*>(block)[large - 1], 0);
  xml::detail::FreeBlock(block, large);
  xml::detail::FreeBlock(small, 4096);
  EXPECT_EQ(gReported, 0);
  xml::detail::ObserveLargeBlocks(nullptr);
}

}  // namespace
