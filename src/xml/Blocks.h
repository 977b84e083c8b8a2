// Zeroed memory for a table's slots or a stack's chunk: a large block is mapped on its own
// (os/LargeMemory.h), a small one comes from operator new.
#pragma once

#include <cstddef>

namespace xml::detail {

// Throws std::bad_alloc when the system has no memory.
void* AllocateBlock(size_t bytes);
// Gives back a block from AllocateBlock of the same size; null is ignored.
void FreeBlock(void* block, size_t bytes) noexcept;

// For a benchmark's account of memory, which counts operator new: called with the size of
// every large block given out (positive) and given back (negative). Null for none.
using LargeBlockObserver = void (*)(ptrdiff_t bytes);
void ObserveLargeBlocks(LargeBlockObserver observer) noexcept;

}  // namespace xml::detail
