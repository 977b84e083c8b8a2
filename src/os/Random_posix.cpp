/*
 * Loops until the buffer is full, since getrandom may deliver fewer bytes than asked or be
 * interrupted by a signal first.
 */
#include <sys/random.h>

#include <cerrno>

#include "os/Random.h"
#include "rtl/Exception.h"

namespace os {

void FillRandom(void* out, size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  while (size != 0) {
    const ssize_t got = getrandom(bytes, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw rtl::Exception("The system gives no random numbers");
    }
    bytes += got;
    size -= size_t(got);
  }
}

}  // namespace os
