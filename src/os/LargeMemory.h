// Memory of megabytes in large pages, which cost one fault for 2 MB instead of one for every
// 4 KB as they are filled, and are released as fast: zeroed blocks for tables and stacks that a
// parse fills at random or in one sweep, and a hint for a buffer of the heap. On POSIX the
// blocks are mapped on their own, aligned to and advised for huge pages; on Windows, whose
// large pages need a privilege that the program does not ask for, they come from the heap and
// the hint does nothing.
#pragma once

#include <cstddef>

namespace os {

// Blocks at least this large are worth a mapping of their own.
inline constexpr size_t kLargeBlock = size_t(2) << 20;

// A zeroed block of `bytes` bytes, or null when the system has none.
void* AllocateLarge(size_t bytes) noexcept;
// Gives back a block from AllocateLarge of the same size; null is ignored.
void FreeLarge(void* block, size_t bytes) noexcept;

// Asks the system to back [data, data + size), memory of the heap not yet written, with large
// pages where it can. Only whole pages inside the range are advised; what the memory holds
// never changes.
void PreferLargePages(void* data, size_t size) noexcept;

}  // namespace os
