/*
 * Encodes the local wall-clock time as an OLE date.
 */
#include <ctime>

#include "os/Clock.h"
#include "rtl/DateTime.h"

namespace os {

double LocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0; nanoseconds are cut, not rounded, to
  // milliseconds.
  return rtl::EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                             {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1'000'000)});
}

}  // namespace os
