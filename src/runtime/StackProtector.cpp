// The stack protector's guard and failure routines, in place of libssp's. libssp draws the
// guard through CryptAcquireContext, which loads the system's cryptographic provider at every
// start (crypt32.dll and rsaenh.dll with their registry reads): under Wine several
// milliseconds before the program's first line. The guard comes here from RtlGenRandom, the
// system's random number generator in advapi32.dll, which every window program has loaded
// already. Linked as an object file of its own, so that the linker takes these definitions
// and leaves libssp's out (a routine that is missing here would bring libssp's back and fail
// the link with duplicate definitions).
#include "runtime/StackProtector.h"

#include <windows.h>
#include <ntsecapi.h>

extern "C" {

// What the protected functions compare their canary with. It holds a value of its own until
// the guard is drawn, before any of the program's functions runs.
uintptr_t __stack_chk_guard = runtime::kUndrawnStackGuard;

// A protected function found its canary overwritten: the stack is not to be trusted any more,
// so the process ends at once, without running any handler, as the system ends a program
// whose stack cookie fails.
[[noreturn]] void __stack_chk_fail() { runtime::FailFast(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE); }

// A checked string function (of _FORTIFY_SOURCE) was asked to write past its buffer.
[[noreturn]] void __chk_fail() { runtime::FailFast(FAST_FAIL_RANGE_CHECK_FAILURE); }

}  // extern "C"

namespace runtime {

uintptr_t NewStackGuard() noexcept {
  uintptr_t guard = 0;
  if (!RtlGenRandom(&guard, sizeof guard)) {
    // What the system's own compilers' start-up code mixes when nothing better is at hand.
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    guard = static_cast<uintptr_t>(counter.QuadPart) ^ (uintptr_t{now.dwHighDateTime} << 32 | now.dwLowDateTime) ^
            (uintptr_t{GetCurrentProcessId()} << 32) ^ GetCurrentThreadId() ^ reinterpret_cast<uintptr_t>(&guard);
  }
  // A zero byte first: a string copy that runs over the canary cannot write it and go on.
  return guard & ~uintptr_t{0xFF};
}

[[noreturn]] void FailFast(unsigned code) noexcept {
  // __fastfail: the system ends the process with STATUS_STACK_BUFFER_OVERRUN.
  asm volatile("int $0x29" : : "c"(code) : "memory");
  __builtin_unreachable();
}

namespace {

// Before every constructor of the program's own (the first priority open to programs). It
// runs unprotected itself: the guard changes under it.
__attribute__((constructor(101), no_stack_protector)) void DrawStackGuard() {
  __stack_chk_guard = NewStackGuard();
}

}  // namespace

}  // namespace runtime
