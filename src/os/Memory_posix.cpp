#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "os/Memory.h"

namespace os {

void PreferLargePages(void* data, size_t size) {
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
