#include "xml/CodePageTranscoder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "xml/Unicode.h"

namespace xml::detail {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// The UTF-8 form of one BMP unit, packed as the kept answers are.
uint32_t Packed(char16_t u) {
  if (u < 0x80) return uint32_t(1) << 24 | u;
  if (u < 0x800) return uint32_t(2) << 24 | uint32_t(0x80 | (u & 0x3F)) << 8 | (0xC0 | uint32_t(u >> 6));
  return uint32_t(3) << 24 | uint32_t(0x80 | (u & 0x3F)) << 16 | uint32_t(0x80 | ((u >> 6) & 0x3F)) << 8 |
         (0xE0 | uint32_t(u >> 12));
}

// Writes a kept answer's bytes at o, and one byte more.
void Put(char* o, uint32_t packed) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(o, &packed, 4);
  } else {
    for (int i = 0; i < 3; ++i) o[i] = char((packed >> (8 * i)) & 0xFF);
  }
}

// How many bytes in [p, end) are from 0x80 up.
size_t HighBytes(const unsigned char* p, const unsigned char* end) {
  size_t high = 0;
#if defined(__SSE2__)
  const unsigned char* const begin = p;
  const __m128i zero = _mm_setzero_si128();
  const auto load = [](const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); };
  // 0xFF in each lane whose byte is from 0x80 up.
  const auto marks = [&](const unsigned char* at) { return _mm_cmplt_epi8(load(at), zero); };
  // The counts of the sixteen lanes, summed.
  const auto sum = [&](__m128i lanes) {
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    return size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  };
  // Sixty-four bytes at a time, counted in each of sixteen lanes (at most four a round) and
  // summed before a lane can overflow.
  while (end - p >= 64) {
    __m128i lanes = zero;
    for (int i = 0; i < 63 && end - p >= 64; ++i, p += 64) {
      const __m128i four = _mm_add_epi8(_mm_add_epi8(marks(p), marks(p + 16)), _mm_add_epi8(marks(p + 32), marks(p + 48)));
      lanes = _mm_sub_epi8(lanes, four);
    }
    high += sum(lanes);
  }
  // The rest sixteen at a time, and its last bytes at the end of a group that overlaps the
  // bytes before them, whose lanes are masked off.
  if (end - begin >= 16) {
    __m128i lanes = zero;
    for (; end - p >= 16; p += 16) lanes = _mm_sub_epi8(lanes, marks(p));
    if (p != end) {
      alignas(16) static constexpr unsigned char kLast[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
      lanes = _mm_sub_epi8(lanes, _mm_and_si128(marks(end - 16), load(kLast + (end - p))));
      p = end;
    }
    high += sum(lanes);
  }
#endif
  for (; p < end; ++p) high += *p >> 7;
  return high;
}

// How many of the eight bytes in w, in memory order, are below 0x80 before the first that is not.
size_t AsciiPrefix(uint64_t w) {
  const uint64_t high = w & 0x8080808080808080ull;
  if (high == 0) return 8;
  if constexpr (std::endian::native == std::endian::little) return size_t(std::countr_zero(high)) >> 3;
  return size_t(std::countl_zero(high)) >> 3;
}

}  // namespace

std::unique_ptr<CodePageTranscoder> CodePageTranscoder::Open(std::unique_ptr<os::CodePageDecoder> decoder,
                                                             const ByteStructure* structure) {
  if (decoder == nullptr) return nullptr;
  char ascii[0x80];
  for (unsigned b = 0; b < 0x80; ++b) ascii[b] = char(b);
  std::u16string units;
  if (!decoder->Decode(std::string_view(ascii, sizeof ascii), units) || units.size() != 0x80) return nullptr;
  for (unsigned b = 0; b < 0x80; ++b)
    if (units[b] != b) return nullptr;
  return std::unique_ptr<CodePageTranscoder>(new CodePageTranscoder(std::move(decoder), structure));
}

uint32_t CodePageTranscoder::Ask(const unsigned char* p, size_t n) {
  units_.clear();
  if (!decoder_->Decode(std::string_view(reinterpret_cast<const char*>(p), n), units_)) return kNoCharacter;
  return units_.size() == 1 && !IsSurrogate(units_[0]) ? Packed(units_[0]) : kNoCharacter;
}

[[gnu::always_inline]] inline uint32_t CodePageTranscoder::KeptPair(const unsigned char* p) {
  const uint32_t kept = (*rows_[p[0]])[p[1]];
  return kept != kUnknown ? kept : Pair(p[0], p[1]);
}

uint32_t CodePageTranscoder::Pair(unsigned char lead, unsigned char trail) {
  auto& row = pairs_[lead - 0x80];
  if (row == nullptr) {
    row = std::make_unique<std::array<uint32_t, 256>>();
    rows_[lead] = row.get();
  }
  uint32_t& kept = (*row)[trail];
  if (kept == kUnknown) {
    const unsigned char bytes[2] = {lead, trail};
    kept = Ask(bytes, 2);
  }
  return kept;
}

size_t CodePageTranscoder::DecodeRare(const unsigned char* p, const unsigned char* end, std::string& out) {
  // The stretch up to the next byte below 0x30 (which no character of these code pages holds
  // past its first byte), in one call; that the system takes it whole means that it ends
  // where a character ends. A stretch cut at kStretch bytes may end inside a character, and
  // gives back up to three bytes.
  if (p >= stretchFailedUntil_) {
    const unsigned char* const limit = p + std::min<size_t>(kStretch, size_t(end - p));
    const unsigned char* stop = p + 1;
    while (stop < limit && *stop >= 0x30) ++stop;
    const bool cut = stop < end && *stop >= 0x30;
    for (const unsigned char* e = stop; e > p && stop - e < (cut ? 4 : 1); --e)
      if (const size_t n = DecodeRun(p, e, out)) return n;
    stretchFailedUntil_ = stop;  // it holds an invalid byte, found character by character
  }
  // One character: the shortest run of one to four bytes that the system takes.
  for (size_t n = 1; n <= 4 && n <= size_t(end - p); ++n)
    if (DecodeRun(p, p + n, out) != 0) return n;
  return 0;
}

size_t CodePageTranscoder::DecodeRun(const unsigned char* p, const unsigned char* e, std::string& out, bool single) {
  units_.clear();
  if (!decoder_->Decode(std::string_view(reinterpret_cast<const char*>(p), size_t(e - p)), units_)) return 0;
  const size_t at = out.size();
  size_t characters = 0;
  for (const char16_t* u = units_.data(); u < units_.data() + units_.size(); ++characters) {
    const char32_t c = Utf<char16_t>::Decode(u);  // units_ ends with a zero unit
    if (c == kBadChar || (single && characters != 0)) {  // a lone surrogate is no character either
      out.resize(at);
      return 0;
    }
    Utf<char>::Append(out, c);
  }
  return characters == 0 ? 0 : size_t(e - p);
}

[[gnu::always_inline]] inline CodePageTranscoder::Stop CodePageTranscoder::DecodeKept(
    Cursor& at, const unsigned char* blockEnd, const unsigned char* begin, const unsigned char* end, const char* limit,
    bool counted) {
  const unsigned char* p = at.p;
  char* o = at.o;
  const ByteStructure* const structure = structure_;
  // The room left covers the rest of the block byte for byte and sixteen to spare while o has
  // gained at most this on p: ASCII keeps the gain, a character from 0x80 up adds two at most.
  const intptr_t mostGain = counted ? PTRDIFF_MAX : intptr_t(limit) - intptr_t(blockEnd) - intptr_t(2 + kSpare);
  const auto stopAt = [&](Stop why, size_t length = 0) {
    at = {p, o, length};
    return why;
  };
#if defined(__SSE2__)
  // Where sixteen bytes at a time stop: sixteen bytes must remain to be read, and a group
  // begins in the block (whose room covers sixteen bytes past it).
  const auto* const wideEnd = size_t(end - blockEnd) >= 15 ? blockEnd : end - p >= 16 ? end - 15 : p;
#endif
  while (p < blockEnd) {
    if (*p < 0x80) {
#if defined(__SSE2__)
      if (p < wideEnd) {
        // A run of ASCII in one loop, up to its first byte from 0x80 up: two groups a round
        // while the second begins before wideEnd too, then one.
        const auto load = [](const unsigned char* from) {
          return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        };
        const auto store = [](char* to, __m128i w) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), w); };
        unsigned marks = 0;
        for (const auto* const pairEnd = wideEnd - p > 16 ? wideEnd - 16 : p; p < pairEnd; p += 32, o += 32) {
          const __m128i w = load(p), x = load(p + 16);
          store(o, w);
          store(o + 16, x);
          if (_mm_movemask_epi8(_mm_or_si128(w, x)) != 0) {
            marks = unsigned(_mm_movemask_epi8(w)) | unsigned(_mm_movemask_epi8(x)) << 16;
            break;
          }
        }
        if (marks == 0 && p < wideEnd) {
          const __m128i w = load(p);
          store(o, w);
          marks = unsigned(_mm_movemask_epi8(w));
          if (marks == 0) {
            p += 16;
            o += 16;
          }
        }
        if (marks != 0) {
          const size_t ascii = size_t(std::countr_zero(marks));
          p += ascii;
          o += ascii;
        }
        continue;
      }
      if (size_t(end - begin) >= 16) {
        // The last fifteen bytes or fewer, in the sixteen that end the text when all of them
        // are ASCII: those before p were copied as they stand just before o, and are again.
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        if (_mm_movemask_epi8(w) == 0) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(o - (p - (end - 16))), w);
          o += end - p;
          p = end;
          return stopAt(Stop::BlockEnd);
        }
      }
#endif
      if (end - p < 8) {
        *o++ = char(*p++);
        continue;
      }
      uint64_t w;
      std::memcpy(&w, p, 8);
      std::memcpy(o, &w, 8);
      const size_t ascii = AsciiPrefix(w);
      p += ascii;
      o += ascii;
      continue;
    }
    if (intptr_t(o) - intptr_t(p) > mostGain) return stopAt(Stop::Room);
    if (structure != nullptr) {
      // Under a structure, the bytes it gives are one character or none.
      const size_t length = structure->Length(p, end);
      if (length == 0) return stopAt(Stop::Invalid);
      const uint32_t kept = length == 2 ? KeptPair(p) : kNoCharacter;
      if (kept == kNoCharacter) return stopAt(Stop::Single, length);
      Put(o, kept);
      o += kept >> 24;
      p += 2;
      continue;
    }
    uint32_t kept = singles_[*p];
    if (kept == kUnknown) kept = singles_[*p] = Ask(p, 1);
    size_t length = 1;
    if (kept == kNoCharacter) {
      if (p + 1 == end) return stopAt(Stop::Rare);  // the second byte may lie past the block
      kept = KeptPair(p);
      if (kept == kNoCharacter) return stopAt(Stop::Rare);
      length = 2;
    }
    Put(o, kept);
    o += kept >> 24;
    p += length;
  }
  return stopAt(Stop::BlockEnd);
}

size_t CodePageTranscoder::DecodeShort(std::string_view bytes, char* out, size_t room) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = begin + bytes.size();
  if (room < bytes.size() + kSpare) return std::string::npos;
  // The room is what it is: a byte from 0x80 up that finds too little of it ends the try.
  Cursor at{begin, out};
  if (DecodeKept(at, end, begin, end, out + room, false) != Stop::BlockEnd) return std::string::npos;
  *at.o = 0;
  return size_t(at.o - out);
}

size_t CodePageTranscoder::AppendUtf8(std::string_view bytes, std::string& out) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = begin + bytes.size();
  const auto* p = begin;
  size_t used = out.size();
  // A block at a time, with room for its worst case: a character of UTF-8 takes at most two
  // bytes more than its bytes from 0x80 up, and no more than its bytes when it is ASCII. Sixteen
  // bytes to spare: ASCII is copied sixteen or eight bytes at a time and a kept answer four, and
  // the next write overwrites what lies past the text.
  const auto blockEndAt = [&](const unsigned char* at) { return at + std::min<size_t>(kBlock, size_t(end - at)); };
  // A short text, one block, is given room for half as much again as its bytes at first, and is
  // counted only when a byte from 0x80 up finds too little room left for the worst case of the
  // rest: mostly it never is, and the count would cost more than the text's decoding.
  bool counted = bytes.size() > kShortText;
  size_t high = counted ? HighBytes(p, blockEndAt(p)) : bytes.size() / 4;
  // Room for the text in the most usual case and for the first block's worst case at once (a
  // short text's first guess).
  out.reserve(used + bytes.size() + (counted ? bytes.size() / 2 : 0) + 2 * high + kSpare);
  stretchFailedUntil_ = begin;
  for (bool first = true; p < end; first = false) {
    const auto* const blockEnd = blockEndAt(p);
    if (!first) high = HighBytes(p, blockEnd);
    // What is left of the block has no more of them than the whole block.
    const auto room = [&] { return size_t(blockEnd > p ? blockEnd - p : 0) + 2 * high + kSpare; };
    if (out.size() < used + room()) out.resize(used + room());
    while (p < blockEnd) {
      Cursor at{p, out.data() + used};
      const Stop stop = DecodeKept(at, blockEnd, begin, end, out.data() + out.size(), counted);
      p = at.p;
      used = size_t(at.o - out.data());
      if (stop == Stop::BlockEnd) break;
      if (stop == Stop::Room) {
        high = HighBytes(p, blockEnd);
        counted = true;
        out.resize(used + room());
        continue;
      }
      out.resize(used);
      if (stop == Stop::Invalid) return size_t(p - begin);
      const size_t length = stop == Stop::Single ? DecodeRun(p, p + at.length, out, true) : DecodeRare(p, end, out);
      if (length == 0) return size_t(p - begin);
      p += length;
      used = out.size();
      out.resize(used + room());  // the decoder ended the string at the text
    }
  }
  out.resize(used);
  return std::string::npos;
}

void CodePageTranscoder::AppendUtf8Shown(std::string_view bytes, std::string& out) {
  for (;;) {
    const size_t bad = AppendUtf8(bytes, out);
    if (bad == std::string::npos) return;
    out += kReplacement;
    bytes.remove_prefix(bad + 1);
  }
}

}  // namespace xml::detail
