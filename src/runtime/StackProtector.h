// The stack protector's guard, drawn at every start of the program.
#pragma once

#include <cstdint>

namespace runtime {

// The guard's value before it is drawn.
inline constexpr uintptr_t kUndrawnStackGuard = 0x2B992DDFA2324900u;

// A new guard from the system's random number generator (or, should it fail, from the clock,
// the process and the stack's place), its lowest byte zero.
uintptr_t NewStackGuard() noexcept;

// Ends the process at once with the system's fast-fail code, running no handler.
[[noreturn]] void FailFast(unsigned code) noexcept;

}  // namespace runtime
