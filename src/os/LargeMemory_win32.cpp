/*
 * Zeroed blocks come straight from calloc and return through free, which needs no size.
 */
#include <cstdlib>

#include "os/LargeMemory.h"

namespace os {

void* AllocateLarge(size_t bytes) noexcept { return std::calloc(bytes, 1); }

void FreeLarge(void* block, size_t) noexcept { std::free(block); }

void PreferLargePages(void*, size_t) noexcept {}

}  // namespace os
