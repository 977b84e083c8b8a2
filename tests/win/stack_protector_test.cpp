// The stack protector of the program's own run-time: a guard drawn at every start, and a
// process that ends at once, with the system's status for a stack buffer overrun, when a
// protected function finds its canary overwritten.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>

#include "runtime/StackProtector.h"

extern "C" uintptr_t __stack_chk_guard;

namespace {

// A protected function (it has a local array) that writes count bytes into a buffer of 8:
// beyond 8 it overwrites what lies above the buffer, the canary first.
__attribute__((noinline)) int FillBuffer(size_t count) {
  volatile char buffer[8];
  for (size_t i = 0; i < count; ++i) buffer[i] = 'x';
  return buffer[0];
}

bool EndedByOverrun(int status) { return static_cast<DWORD>(status) == STATUS_STACK_BUFFER_OVERRUN; }

TEST(StackGuard, IsDrawnBeforeTheProgramRunsAndStopsStringCopies) {
  EXPECT_NE(__stack_chk_guard, runtime::kUndrawnStackGuard);
  EXPECT_EQ(__stack_chk_guard & 0xFF, 0u) << "its lowest byte, the first that a string copy reaches, is zero";
  const uintptr_t first = runtime::NewStackGuard();
  const uintptr_t second = runtime::NewStackGuard();
  EXPECT_NE(first, second);
  EXPECT_NE(first, __stack_chk_guard);
}

TEST(StackGuardDeathTest, AnOverwrittenCanaryEndsTheProcessAtOnce) {
  EXPECT_EQ(FillBuffer(8), 'x') << "a write that stays inside the buffer goes on";
  EXPECT_EXIT(FillBuffer(64), EndedByOverrun, "");
}

}  // namespace
