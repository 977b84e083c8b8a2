/*
 * Serves each request from operator new or the system's large allocator by size alone, telling the
 * observer only of the large ones.
 */
#include "xml/Blocks.h"

#include <cstring>
#include <new>

#include "os/LargeMemory.h"

namespace xml::detail {

namespace {
LargeBlockObserver gObserver = nullptr;
}  // namespace

void* AllocateBlock(size_t bytes) {
  if (bytes < os::kLargeBlock) return std::memset(::operator new(bytes), 0, bytes);
  void* block = os::AllocateLarge(bytes);
  if (block == nullptr) throw std::bad_alloc();
  if (gObserver != nullptr) gObserver(ptrdiff_t(bytes));
  return block;
}

void FreeBlock(void* block, size_t bytes) noexcept {
  // No header records the block's origin, so a size across the threshold from the allocated one
  // would pick the wrong deallocator.
  if (bytes < os::kLargeBlock) {
    ::operator delete(block);
  } else if (block != nullptr) {
    os::FreeLarge(block, bytes);
    if (gObserver != nullptr) gObserver(-ptrdiff_t(bytes));
  }
}

void ObserveLargeBlocks(LargeBlockObserver observer) noexcept { gObserver = observer; }

}  // namespace xml::detail
