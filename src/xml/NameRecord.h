// The record of an element name in the arena, as the DOM keeps it: the name in UTF-16, after
// its namespace when it has one. Made where a name is first looked up, in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "xml/Arena.h"
#include "xml/ByteRuns.h"
#include "xml/Dom.h"

namespace xml::detail {

// Widens an ASCII name, the common case; false when a byte is not ASCII (the units written
// are then to be discarded). With SSE2 eight bytes at a time, the last eight overlapping the
// ones before, so that nothing outside the name or its units is read or written.
inline bool WidenAscii(std::string_view name, char16_t* wide) {
  const size_t n = name.size();
  const char* b = name.data();
#if defined(__SSE2__)
  if (n >= 8) {
    const __m128i zero = _mm_setzero_si128();
    const auto widen = [&](size_t at) {
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + at), _mm_unpacklo_epi8(bytes, zero));
      return bytes;
    };
    __m128i high = zero;
    for (size_t i = 0; i + 8 < n; i += 8) high = _mm_or_si128(high, widen(i));
    high = _mm_or_si128(high, widen(n - 8));
    return (_mm_movemask_epi8(high) & 0xFF) == 0;
  }
  if (n >= 4) {  // four bytes at a time, the same way
    const __m128i zero = _mm_setzero_si128();
    const auto widen = [&](size_t at) {
      int32_t w;
      std::memcpy(&w, b + at, 4);
      const __m128i bytes = _mm_cvtsi32_si128(w);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(wide + at), _mm_unpacklo_epi8(bytes, zero));
      return bytes;
    };
    const __m128i high = _mm_or_si128(widen(0), widen(n - 4));
    return (_mm_movemask_epi8(high) & 0xF) == 0;
  }
#endif
  unsigned high = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(b[i]);
    wide[i] = char16_t(c);
    high |= c;
  }
  return high < 0x80;
}

// The UTF-16 units of a checked UTF-8 name; gives their number.
size_t WidenUtf8(std::string_view name, char16_t* wide);

// The record in the arena, then the name's units: UTF-16 never needs more units than UTF-8 has
// bytes. A name in a namespace is the name part of a NamespacedName.
template <class Unit>
inline const ElementName* MakeRecord(std::basic_string_view<Unit> qname, const std::u16string_view* ns, Arena& arena) {
  const size_t units = qname.size() * sizeof(char16_t);
  ElementName* record;
  if (ns == nullptr) {
    record = ::new (arena.Allocate(sizeof(ElementName) + units, alignof(ElementName))) ElementName{0};
  } else {
    constexpr size_t head = offsetof(NamespacedName, name) + sizeof(ElementName);
    auto* full = ::new (arena.Allocate(head + units, alignof(NamespacedName))) NamespacedName{ns, {0}};
    record = &full->name;
  }
  auto* wide = reinterpret_cast<char16_t*>(record + 1);
  size_t n = 0;
  if constexpr (sizeof(Unit) == 2) {
    CopyBytes(wide, qname.data(), qname.size() * sizeof(char16_t));
    n = qname.size();
  } else {
    n = WidenAscii(qname, wide) ? qname.size() : WidenUtf8(qname, wide);
  }
  record->sizeAndFlag = uint32_t(n) | (ns != nullptr ? ElementName::kInNamespace : 0);
  return record;
}

}  // namespace xml::detail
