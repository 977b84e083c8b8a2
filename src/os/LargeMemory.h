// Large blocks of zeroed memory, for tables and stacks of megabytes that a parse fills at
// random or in one sweep. On POSIX they are mapped on their own, aligned to and advised for
// huge pages, which cost one fault for 2 MB instead of one for every 4 KB; on Windows they
// come from the heap.
#pragma once

#include <cstddef>

namespace os {

// Blocks at least this large are worth a mapping of their own.
inline constexpr size_t kLargeBlock = size_t(2) << 20;

// A zeroed block of `bytes` bytes, or null when the system has none.
void* AllocateLarge(size_t bytes) noexcept;
// Gives back a block from AllocateLarge of the same size; null is ignored.
void FreeLarge(void* block, size_t bytes) noexcept;

}  // namespace os
