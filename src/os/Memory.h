// Hints to the system about how memory is used; they never change what the memory holds.
#pragma once

#include <cstddef>

namespace os {

// Asks the system to back [data, data + size), memory of the heap not yet written, with large
// pages where it can (Linux: transparent huge pages): a buffer of many megabytes then takes a
// few page faults instead of thousands as it is filled, and is released as fast. Only whole
// pages inside the range are advised. Nothing on Windows, whose large pages need a privilege
// that the program does not ask for.
void PreferLargePages(void* data, size_t size);

}  // namespace os
