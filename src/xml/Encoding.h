// Character encodings of the input: byte-order marks, encoding names, and the conversion of
// bytes into one of the two forms the parser reads (UTF-8 or native UTF-16).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "os/CodePageDecoder.h"
#include "xml/Unicode.h"

namespace xml::detail {

// CodePage: one of the system's code pages that the declared name stands for
// (CodePageNames.h), decoded before the markup scan (CodePageTranscoder.h).
enum class Encoding { Utf8, Utf16LE, Utf16BE, Latin1, Ascii, Windows1252, CodePage };

// The encoding a document is read in, and what its XML declaration was found to name before
// the parse (name empty when that was not looked at): the declaration's parse then takes the
// name's meaning from here instead of looking it up again.
struct DeclaredEncoding {
  Encoding actual;
  std::string_view name;
  std::optional<Encoding> named;
  // The length of the declaration when it has the usual form (UsualDeclaration), else 0.
  size_t usualLength = 0;
};

struct ByteOrderMark {
  Encoding encoding = Encoding::Utf8;
  size_t length = 0;  // 0 when there is none
};
ByteOrderMark DetectByteOrderMark(std::string_view bytes);

// A form of Unicode that the parser does not read, as the first bytes of a document show it:
// UTF-32 (its byte-order mark, or "<" in four bytes, in either order), or UTF-16 without its
// mark ("<" in two bytes, in either order). Never the start of a document that could be read
// otherwise: every one of them puts a zero unit where no document may hold one.
struct UnreadableForm {
  unsigned unitBytes = 0;  // 4 for UTF-32, 2 for unmarked UTF-16; 0 when the bytes show neither
  bool bigEndian = false;
  size_t markLength = 0;   // the UTF-32 byte-order mark's length, when there is one
};
UnreadableForm DetectUnreadableForm(std::string_view bytes);

// The encoding name of an XML declaration at the start of ASCII-compatible bytes, found
// leniently (the parser checks the declaration's form); empty when there is none.
std::string_view FindDeclaredEncoding(std::string_view bytes);

// Whether the units at p, of which the text holds `size`, begin with <?xml version="1.0"
// encoding=" in one kind of quotes, compared eight bytes at a time; false, too, where that
// cannot be told so (a shorter text, a machine of the other byte order).
template <class Unit>
bool UsualEncodingPrefix(const Unit* p, size_t size) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr size_t kPerWord = 8 / sizeof(Unit);
    constexpr size_t kWords = 32 / kPerWord;
    constexpr size_t kCompared = 30;  // units; the name starts after them
    constexpr auto words = [](char quote) {
      constexpr char kText[] = "<?xml version=\"1.0\" encoding=\"";
      std::array<uint64_t, kWords> w{};
      for (size_t i = 0; i < kCompared; ++i) {
        const char c = kText[i] == '"' ? quote : kText[i];
        w[i / kPerWord] |= uint64_t(static_cast<unsigned char>(c)) << (8 * sizeof(Unit) * (i % kPerWord));
      }
      return w;
    };
    static constexpr std::array<uint64_t, kWords> kDouble = words('"'), kSingle = words('\'');
    constexpr uint64_t kLastWordMask = (uint64_t(1) << (8 * sizeof(Unit) * (kCompared % kPerWord))) - 1;
    if (size < 32) return false;
    const std::array<uint64_t, kWords>& expected = p[14] == Unit('\'') ? kSingle : kDouble;
#if defined(__SSE2__)
    // Sixteen bytes at a time, the units past the compared ones masked in the last group.
    const auto* text = reinterpret_cast<const __m128i*>(p);
    const auto* want = reinterpret_cast<const __m128i*>(expected.data());
    constexpr size_t kVectors = kWords / 2;
    __m128i same = _mm_cmpeq_epi8(_mm_and_si128(_mm_loadu_si128(text + kVectors - 1),
                                                _mm_set_epi64x(int64_t(kLastWordMask), -1)),
                                  _mm_loadu_si128(want + kVectors - 1));
    for (size_t i = 0; i + 1 < kVectors; ++i)
      same = _mm_and_si128(same, _mm_cmpeq_epi8(_mm_loadu_si128(text + i), _mm_loadu_si128(want + i)));
    return _mm_movemask_epi8(same) == 0xFFFF;
#else
    uint64_t w[kWords];
    std::memcpy(w, p, sizeof w);
    w[kWords - 1] &= kLastWordMask;
    for (size_t i = 0; i < kWords; ++i)
      if (w[i] != expected[i]) return false;
    return true;
#endif
  } else {
    (void)p, (void)size;
    return false;
  }
}

// The usual form of an XML declaration at p, which a zero unit follows after `size` units:
// <?xml version="1.0"?> or <?xml version="1.0" encoding="NAME"?>, in one kind of quotes, NAME
// an EncName (a letter, then letters, digits and . _ -). Gives its length and *name (empty when
// the declaration names no encoding), or 0 for any other text, which the full rules then read.
template <class Unit>
size_t UsualDeclaration(const Unit* p, size_t size, std::basic_string_view<Unit>* name) {
  if (!UsualEncodingPrefix(p, size)) {
    // Compared in order, so that the first unit that differs, the zero unit at the latest,
    // stops the reading.
    static constexpr char kStart[] = "<?xml version=";
    for (size_t i = 0; i + 1 < sizeof kStart; ++i)
      if (p[i] != Unit(kStart[i])) return 0;
    const Unit quote = p[14];
    if ((quote != Unit('"') && quote != Unit('\'')) || p[15] != Unit('1') || p[16] != Unit('.') ||
        p[17] != Unit('0') || p[18] != quote)
      return 0;
    if (p[19] == Unit('?') && p[20] == Unit('>')) {
      *name = {};
      return 21;
    }
    static constexpr char kEncoding[] = " encoding=";
    for (size_t i = 0; i + 1 < sizeof kEncoding; ++i)
      if (p[19 + i] != Unit(kEncoding[i])) return 0;
    if (p[29] != quote) return 0;
  }
  const Unit quote = p[14];
  if constexpr (sizeof(Unit) == 1 && std::endian::native == std::endian::little) {
    // Mostly the name is UTF-8 and the declaration ends after it: eight bytes compared at once.
    constexpr auto ending = [](char q) {
      constexpr char kText[] = "UTF-8\"?>";
      uint64_t w = 0;
      for (size_t i = 0; i < 8; ++i) w |= uint64_t(static_cast<unsigned char>(kText[i] == '"' ? q : kText[i])) << (8 * i);
      return w;
    };
    uint64_t w;
    if (size >= 38 && (std::memcpy(&w, p + 30, 8), w == (quote == Unit('"') ? ending('"') : ending('\'')))) {
      *name = std::basic_string_view<Unit>(p + 30, 5);
      return 38;
    }
  }
  if ((static_cast<unsigned>(p[30]) | 0x20) - 'a' >= 26) return 0;
  size_t e = 31;
#if defined(__SSE2__)
  if constexpr (sizeof(Unit) == 1) {
    // Mostly the whole name lies in the sixteen bytes from its start: found at once.
    if (size >= 46) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 30));
      const auto within = [&](__m128i v, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(char(low - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(char(high + 1))));
      };
      // A byte from 0x80 up is below every bound.
      const __m128i letters = within(_mm_or_si128(c, _mm_set1_epi8(0x20)), 'a', 'z');
      const __m128i marksAndDigits = _mm_andnot_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('/')), within(c, '-', '9'));
      const __m128i plain = _mm_or_si128(_mm_or_si128(letters, marksAndDigits), _mm_cmpeq_epi8(c, _mm_set1_epi8('_')));
      e = 30 + size_t(std::countr_zero(~unsigned(_mm_movemask_epi8(plain))));
    }
  }
#endif
  while (static_cast<unsigned>(p[e]) < 0x80 && (kAscii.v[static_cast<unsigned>(p[e])] & kClassNamePlain)) ++e;
  if (p[e] != quote || p[e + 1] != Unit('?') || p[e + 2] != Unit('>')) return 0;
  *name = std::basic_string_view<Unit>(p + 30, e - 30);
  return e + 3;
}

// The encoding a name stands for (case-insensitive, common aliases); nullopt when the name
// is not supported. "UTF-16" gives Utf16LE; the byte-order mark decides the order.
// For Encoding::CodePage, *codePage receives the code page when it is given.
std::optional<Encoding> EncodingFromName(std::string_view name, unsigned* codePage = nullptr);
// Whether a declared name (standing for named) agrees with the encoding the bytes were read in.
bool NameFitsEncoding(std::string_view name, Encoding named, Encoding actual);

// ISO-8859-1 and windows-1252 by the parser's own rules, for CodePageTranscoder: the five
// bytes that windows-1252 leaves unassigned are invalid (Windows' own conversion would take
// them as C1 controls). Null for the other encodings.
std::unique_ptr<os::CodePageDecoder> OwnDecoder(Encoding encoding);
// UTF-16 bytes in the given order, turned into the machine's order where they lie; a trailing
// odd byte is left as it is.
void Utf16InMachineOrder(char* bytes, size_t size, bool bigEndian);

}  // namespace xml::detail
