// The operating system's cryptographic random numbers.
#pragma once

#include <cstddef>

namespace os {

// Fills size bytes at out with random bytes that an outside party cannot predict (Windows:
// the system-preferred generator of BCryptGenRandom; POSIX: getrandom). Raises rtl::Exception
// when the system gives none.
void FillRandom(void* out, size_t size);

}  // namespace os
