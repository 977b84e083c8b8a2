#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "os/LargeMemory.h"

namespace os {

namespace {
// Whole huge pages: the mapping is aligned to them and ends on one.
size_t Rounded(size_t bytes) { return (bytes + kLargeBlock - 1) & ~(kLargeBlock - 1); }
}  // namespace

void* AllocateLarge(size_t bytes) noexcept {
  const size_t size = Rounded(bytes);
  if (size < bytes) return nullptr;
  // Mapped with a huge page to spare, whose parts before and after the aligned block go back.
  void* mapped = mmap(nullptr, size + kLargeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kLargeBlock - 1) & ~uintptr_t(kLargeBlock - 1);
  if (aligned != start) munmap(mapped, aligned - start);
  if (const uintptr_t after = start + kLargeBlock - aligned; after != 0)
    munmap(reinterpret_cast<void*>(aligned + size), after);
  auto* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
  madvise(block, size, MADV_HUGEPAGE);  // a hint: without huge pages the block still serves
#endif
  return block;
}

void FreeLarge(void* block, size_t bytes) noexcept {
  if (block != nullptr) munmap(block, Rounded(bytes));
}

void PreferLargePages(void* data, size_t size) noexcept {
#if defined(MADV_HUGEPAGE)
  static const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
  // A hint: where the system has no such pages (or refuses), the memory stays as it is.
  if (begin < end) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data, (void)size;
#endif
}

}  // namespace os
