// Runs of plain ASCII bytes found eight at a time: the fast path of the scanners' loops over
// UTF-8 text, which look at the bytes one by one from where the run ends.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xml::detail {

// Skips bytes from 0x20 to 0x7F that are none of the stops, while sixteen bytes (eight without
// SSE2) remain before end; gives the first byte that is not skipped (or the last group's start).
// With SSE2 the last few bytes are left to the caller's loop: the eight-byte form's constants
// would take registers that the callers' loops need.
template <char... Stops>
inline const char* SkipPlainBytes(const char* p, const char* end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: the bytes from 0x80 up are negative, so one signed comparison
  // marks them with the controls.
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i stop = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
    ((stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8(Stops)))), ...);
    const unsigned stopped = unsigned(_mm_movemask_epi8(stop));
    if (stopped != 0) return p + std::countr_zero(stopped);
    p += 16;
  }
#else
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    // A byte's high bit is set where it is 0x80 or above, below 0x20, or a stop. Each test
    // may also mark bytes above its first hit, so the lowest mark is exact.
    const auto zeroByte = [](uint64_t x) { return (x - kOnes) & ~x; };
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      const uint64_t marks =
          (w | ((w - kOnes * 0x20) & ~w) | (zeroByte(w ^ (kOnes * static_cast<unsigned char>(Stops))) | ...)) &
          kHigh;
      if (marks != 0) return p + (std::countr_zero(marks) >> 3);
      p += 8;
    }
  }
#endif
  return p;
}

// Skips UTF-16 units from 0x20 to 0x7F that are none of the stops, eight at a time with SSE2
// (every x86-64 has it) while eight remain before end; gives the first unit not skipped (or
// where it stopped looking).
template <char... Stops>
inline const char16_t* SkipPlainUnits(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
  while (end - p >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i kept = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(0x1F)), _mm_cmplt_epi16(v, _mm_set1_epi16(0x80)));
    ((kept = _mm_andnot_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(Stops))), kept)), ...);
    const unsigned stopped = ~unsigned(_mm_movemask_epi8(kept)) & 0xFFFFu;
    if (stopped != 0) return p + (std::countr_zero(stopped) >> 1);
    p += 8;
  }
#endif
  return p;
}

// Skips UTF-16 units that continue a name and are ASCII but no colon (letters, digits, - . _),
// eight at a time with SSE2 while eight remain before end; gives the first unit not skipped
// (or where it stopped looking).
inline const char16_t* SkipPlainNameUnits(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
  const auto between = [](__m128i v, short low, short high) {
    return _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(short(low - 1))), _mm_cmplt_epi16(v, _mm_set1_epi16(short(high + 1))));
  };
  while (end - p >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Setting 0x20 folds the capitals onto the small letters and moves no other unit there.
    __m128i kept = _mm_or_si128(between(_mm_or_si128(v, _mm_set1_epi16(0x20)), 'a', 'z'), between(v, '0', '9'));
    kept = _mm_or_si128(kept, _mm_cmpeq_epi16(v, _mm_set1_epi16('-')));
    kept = _mm_or_si128(kept, _mm_cmpeq_epi16(v, _mm_set1_epi16('.')));
    kept = _mm_or_si128(kept, _mm_cmpeq_epi16(v, _mm_set1_epi16('_')));
    const unsigned stopped = ~unsigned(_mm_movemask_epi8(kept)) & 0xFFFFu;
    if (stopped != 0) return p + (std::countr_zero(stopped) >> 1);
    p += 8;
  }
#endif
  (void)end;
  return p;
}

// The first carriage return in [p, end), or end: eight UTF-16 units at a time with SSE2.
inline const char16_t* FindCarriageReturn(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
  for (; end - p >= 8; p += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_set1_epi16('\r'))));
    if (hits != 0) return p + (std::countr_zero(hits) >> 1);
  }
#endif
  while (p < end && *p != u'\r') ++p;
  return p;
}
inline const char* FindCarriageReturn(const char* p, const char* end) {
  const void* cr = std::memchr(p, '\r', size_t(end - p));
  return cr != nullptr ? static_cast<const char*>(cr) : end;
}

// Skips spaces (0x20) eight bytes at a time while eight remain before end, as indentation
// comes; gives the first unit that is no space, or where it stopped looking.
template <class Unit>
inline const Unit* SkipSpaces(const Unit* p, const Unit* end) {
  if constexpr (sizeof(Unit) == 1 && std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      w ^= 0x2020202020202020ull;
      if (w != 0) return p + (std::countr_zero(w) >> 3);
      p += 8;
    }
  } else if constexpr (sizeof(Unit) == 2 && std::endian::native == std::endian::little) {
    while (end - p >= 4) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      w ^= 0x0020002000200020ull;
      if (w != 0) return p + (std::countr_zero(w) >> 4);
      p += 4;
    }
  }
  return p;
}

// Copies n bytes between runs that do not overlap: inline for the short runs of names and
// texts, sixteen, eight, four or two bytes at a time, the last group overlapping the ones
// before; by memcpy from 33 bytes up.
inline void CopyBytes(void* to, const void* from, size_t n) {
  if (n > 32) {
    std::memcpy(to, from, n);
    return;
  }
  const auto* b = static_cast<const unsigned char*>(from);
  auto* w = static_cast<unsigned char*>(to);
  const auto move = [&](size_t at, auto word) {
    std::memcpy(&word, b + at, sizeof word);
    std::memcpy(w + at, &word, sizeof word);
  };
  struct Sixteen {
    uint64_t low, high;
  };
  if (n >= 16) {
    move(0, Sixteen{});
    move(n - 16, Sixteen{});
  } else if (n >= 8) {
    move(0, uint64_t{});
    move(n - 8, uint64_t{});
  } else if (n >= 4) {
    move(0, uint32_t{});
    move(n - 4, uint32_t{});
  } else if (n >= 2) {
    move(0, uint16_t{});
    move(n - 2, uint16_t{});
  } else if (n != 0) {
    *w = *b;
  }
}

// Whether n bytes at a and b are equal: an inline comparison for the short runs of names,
// eight, four or two bytes at a time, the last group overlapping the ones before, reading
// nothing outside either run.
inline bool SameBytes(const void* a, const void* b, size_t n) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  const auto same = [&](size_t at, auto word) {
    decltype(word) u, v;
    std::memcpy(&u, x + at, sizeof u);
    std::memcpy(&v, y + at, sizeof v);
    return u == v;
  };
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (!same(i, uint64_t{})) return false;
    return same(n - 8, uint64_t{});
  }
  if (n >= 4) return same(0, uint32_t{}) && same(n - 4, uint32_t{});
  if (n >= 2) return same(0, uint16_t{}) && same(n - 2, uint16_t{});
  return n == 0 || *x == *y;
}

}  // namespace xml::detail
