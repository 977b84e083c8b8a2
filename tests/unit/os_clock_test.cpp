/*
 * Compares the local clock, a count of OLE days, with the C library's local time for the same
 * moment, then reads it repeatedly to see fractions of a second and no step back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "os/Clock.h"
#include "support/CalendarCount.h"

namespace {

TEST(LocalNow, IsTheLocalDateAndTime) {
  const std::time_t before = std::time(nullptr);
  const double now = os::LocalNow();
  const std::tm local = *std::localtime(&before);
  const double expected = testing_support::CountedOleDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                          local.tm_hour, local.tm_min, local.tm_sec);
  EXPECT_NEAR(now, expected, 2.0 / 86400) << "OLE days";
}

TEST(LocalNow, HasMillisecondsAndRunsForward) {
  double first = os::LocalNow();
  double last = first;
  bool sawMilliseconds = false;
  for (int i = 0; i < 200000 && !sawMilliseconds; ++i) {
    const double next = os::LocalNow();
    EXPECT_GE(next, last);
    const double seconds = next * 86400;
    // A double near 45000 days resolves under a microsecond, so a distance above 0.0005 s from a
    // whole second is no rounding noise.
    sawMilliseconds = std::fabs(seconds - std::round(seconds)) > 0.0005;
    last = next;
  }
  EXPECT_TRUE(sawMilliseconds);
}

}  // namespace
