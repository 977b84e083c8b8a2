#include "xml/ByteStructure.h"

namespace xml::detail {

namespace {

// EUC-JP: below 0x80 a byte is a character of its own. 0x8E leads a half-width katakana
// (A1 to DF), 0x8F a character of JIS X 0212 in two bytes from A1 to FE, and a byte from A1
// to FE a character of JIS X 0208 with one more such byte. Every other byte starts nothing.
constexpr ByteStructure MakeEucJp() {
  ByteStructure s;
  s.leads[0x8E - 0x80] = {1, 0xA1, 0xDF};
  s.leads[0x8F - 0x80] = {2, 0xA1, 0xFE};
  for (unsigned b = 0xA1; b <= 0xFE; ++b) s.leads[b - 0x80] = {1, 0xA1, 0xFE};
  return s;
}
constexpr ByteStructure kEucJp = MakeEucJp();

}  // namespace

const ByteStructure* CheckedStructure(unsigned codePage) { return codePage == 20932 ? &kEucJp : nullptr; }

}  // namespace xml::detail
