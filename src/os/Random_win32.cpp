/*
 * Fills the buffer in pieces, because BCryptGenRandom takes its length as a 32-bit ULONG while
 * size may be larger; a failing piece throws.
 */
#include <windows.h>
#include <bcrypt.h>

#include <climits>

#include "os/Random.h"
#include "rtl/Exception.h"

namespace os {

void FillRandom(void* out, size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  while (size != 0) {
    const ULONG chunk = size > ULONG_MAX ? ULONG_MAX : ULONG(size);
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
      throw rtl::Exception("The system gives no random numbers");
    bytes += chunk;
    size -= chunk;
  }
}

}  // namespace os
