// Runs x87 arithmetic with a 64-bit mantissa and rounding to nearest for the life of the
// scope, whatever the thread's control word (Windows threads may start with 53 bits), and
// puts the caller's control word back afterwards.
#pragma once

#include <cstdint>

namespace rtl {

#if defined(__i386__) || defined(__x86_64__)

class X87ExtendedPrecision {
 public:
  X87ExtendedPrecision() {
    __asm__ __volatile__("fnstcw %0" : "=m"(saved_) : : "memory");
    const uint16_t extended = kAllMasked | kPrecision64 | kRoundNearest;
    __asm__ __volatile__("fldcw %0" : : "m"(extended) : "memory");
  }
  ~X87ExtendedPrecision() {
    // Flags raised here would trap at the caller's next x87 instruction if its control
    // word unmasks them; with everything masked they stay, as after any other arithmetic.
    if ((saved_ & kAllMasked) != kAllMasked) __asm__ __volatile__("fnclex" : : : "memory");
    __asm__ __volatile__("fldcw %0" : : "m"(saved_) : "memory");
  }
  X87ExtendedPrecision(const X87ExtendedPrecision&) = delete;
  X87ExtendedPrecision& operator=(const X87ExtendedPrecision&) = delete;

  // Keeps the compiler from moving arithmetic on value across the scope's edges.
  template <typename T>
  static void Pin(T& value) {
    __asm__ __volatile__("" : "+m"(value) : : "memory");
  }

 private:
  static constexpr uint16_t kAllMasked = 0x003F;
  static constexpr uint16_t kPrecision64 = 0x0300;
  static constexpr uint16_t kRoundNearest = 0x0000;
  uint16_t saved_ = 0;
};

#else

class X87ExtendedPrecision {
 public:
  template <typename T>
  static void Pin(T&) {}
};

#endif

}  // namespace rtl
