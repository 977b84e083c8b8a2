// Hashes of runs of code units for the tables that a document fills. Two kinds:
//  - HashUnits, fast and unkeyed, for the element-name table, which watches its probe runs and
//    moves to the keyed hash when one grows long (a run that long is no accident);
//  - KeyedHash, SipHash-1-3 under a key drawn from the system once per process, for the
//    other tables, so that nobody can choose names that collide without knowing the key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace xml::detail {

namespace hashing {
__extension__ typedef unsigned __int128 Wide;

inline uint64_t Load8(const unsigned char* p) {
  uint64_t w = 0;
  std::memcpy(&w, p, 8);
  return w;
}
inline uint64_t Load4(const unsigned char* p) {
  uint32_t w = 0;
  std::memcpy(&w, p, 4);
  return w;
}
// The two halves of the 128-bit product, folded: every bit of the result depends on every bit
// of both inputs.
inline uint64_t Fold(uint64_t a, uint64_t b) {
  const Wide product = Wide(a) * b;
  return uint64_t(product) ^ uint64_t(product >> 64);
}
inline constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
inline constexpr uint64_t kOther = 0xE7037ED1A0B428DBull;
}  // namespace hashing

// A fast hash of n code units; anybody can compute it, so it can be flooded.
template <class Unit>
inline uint64_t HashUnits(const Unit* units, size_t n) {
  using namespace hashing;
  const auto* b = reinterpret_cast<const unsigned char*>(units);
  size_t bytes = n * sizeof(Unit);
  uint64_t h = kOther ^ bytes;
  uint64_t first, second;
  if (bytes > 16) {
    for (; bytes > 16; b += 16, bytes -= 16) h = Fold(Load8(b) ^ kOdd, Load8(b + 8) ^ h);
    first = Load8(b + bytes - 16);  // the last sixteen bytes, overlapping the ones before
    second = Load8(b + bytes - 8);
  } else if (bytes >= 8) {
    first = Load8(b);
    second = Load8(b + bytes - 8);
  } else if (bytes >= 4) {
    first = Load4(b);
    second = Load4(b + bytes - 4);
  } else {
    first = bytes == 0 ? 0 : uint64_t(b[0]) | uint64_t(b[bytes / 2]) << 8 | uint64_t(b[bytes - 1]) << 16;
    second = 0;
  }
  return Fold(first ^ kOdd, second ^ h);
}

struct SipKey {
  uint64_t k0 = 0, k1 = 0;
};

// SipHash with c compression and d finalization rounds of the bytes [data, data + size).
template <int c, int d>
uint64_t SipHash(const SipKey& key, const void* data, size_t size) {
  uint64_t v0 = key.k0 ^ 0x736F6D6570736575ull, v1 = key.k1 ^ 0x646F72616E646F6Dull;
  uint64_t v2 = key.k0 ^ 0x6C7967656E657261ull, v3 = key.k1 ^ 0x7465646279746573ull;
  const auto rotl = [](uint64_t x, int r) { return x << r | x >> (64 - r); };
  const auto rounds = [&](int count) {
    for (int i = 0; i < count; ++i) {
      v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
      v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
      v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
      v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
    }
  };
  const auto* p = static_cast<const unsigned char*>(data);
  const size_t whole = size & ~size_t(7);
  // Words are read little-endian whatever the host.
  const auto word = [p](size_t at, size_t count) {
    uint64_t m = 0;
    for (size_t k = 0; k < count; ++k) m |= uint64_t(p[at + k]) << (8 * k);
    return m;
  };
  for (size_t i = 0; i < whole; i += 8) {
    const uint64_t m = word(i, 8);
    v3 ^= m;
    rounds(c);
    v0 ^= m;
  }
  const uint64_t last = uint64_t(size) << 56 | word(whole, size - whole);
  v3 ^= last;
  rounds(c);
  v0 ^= last;
  v2 ^= 0xFF;
  rounds(d);
  return v0 ^ v1 ^ v2 ^ v3;
}

// The process's key: drawn from the system on first use, the same for every later parse.
const SipKey& ProcessKey();

template <class Unit>
inline uint64_t KeyedHashUnits(const Unit* units, size_t n) {
  return SipHash<1, 3>(ProcessKey(), units, n * sizeof(Unit));
}

// The hasher of the standard tables that a document fills.
struct KeyedHash {
  template <class Unit>
  size_t operator()(std::basic_string_view<Unit> v) const {
    return size_t(KeyedHashUnits(v.data(), v.size()));
  }
};

}  // namespace xml::detail
