// The hashes behind the document's tables: SipHash against its published vectors, and the
// process key that the keyed hash uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "xml/Hashing.h"

namespace {

using xml::detail::SipHash;
using xml::detail::SipKey;

// The key 00 01 .. 0F and the messages 00 01 .. (n - 1) of the SipHash paper's vectors.
TEST(SipHash, TwoFourGivesThePublishedValues) {
  const SipKey key{0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull};
  unsigned char message[16];
  for (unsigned i = 0; i < 16; ++i) message[i] = static_cast<unsigned char>(i);
  struct Vector {
    size_t size;
    uint64_t hash;
  };
  for (const Vector v : {Vector{0, 0x726FDB47DD0E0E31ull}, Vector{1, 0x74F839C593DC67FDull},
                         Vector{2, 0x0D6C8009D9A94F5Aull}, Vector{3, 0x85676696D7FB7E2Dull},
                         Vector{15, 0xA129CA6149BE45E5ull}})
    EXPECT_EQ((SipHash<2, 4>(key, message, v.size)), v.hash) << v.size << " bytes";
}

TEST(KeyedHash, UsesOneKeyDrawnForTheProcess) {
  const SipKey& key = xml::detail::ProcessKey();
  EXPECT_EQ(&key, &xml::detail::ProcessKey());
  EXPECT_FALSE(key.k0 == 0 && key.k1 == 0);
  const std::u16string_view name = u"DataFileName";
  EXPECT_EQ(xml::detail::KeyedHash()(name), (SipHash<1, 3>(key, name.data(), name.size() * 2)));
}

}  // namespace
