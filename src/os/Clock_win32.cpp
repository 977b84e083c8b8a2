/*
 * Encodes GetLocalTime's fields unadjusted, since SYSTEMTIME already holds full years and months
 * counted from 1.
 */
#include <windows.h>

#include "os/Clock.h"
#include "rtl/DateTime.h"

namespace os {

double LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return rtl::EncodeDateTime({now.wYear, now.wMonth, now.wDay},
                             {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds});
}

}  // namespace os
