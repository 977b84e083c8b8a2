#include "os/Memory.h"

namespace os {

void PreferLargePages(void*, size_t) {}

}  // namespace os
