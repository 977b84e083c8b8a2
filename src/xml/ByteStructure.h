// How the characters of a multi-byte code page are built, for the code pages whose structure
// the parser checks itself instead of trusting the system's conversion to refuse what is no
// character (the system's EUC-JP takes any byte from 0x21 to 0x7E after a lead byte, and so
// would swallow markup).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace xml::detail {

struct ByteStructure {
  // A byte from 0x80 up: how many bytes follow it in its character (0: it starts none) and
  // the range that each of them lies in.
  struct Lead {
    uint8_t trailing = 0;
    uint8_t low = 0, high = 0;
  };
  std::array<Lead, 128> leads{};

  // The length of the character whose first byte, at p, is 0x80 or above; 0 when the bytes
  // from p to end make none.
  size_t Length(const unsigned char* p, const unsigned char* end) const {
    const Lead& lead = leads[*p - 0x80];
    if (lead.trailing == 0 || size_t(end - p) <= lead.trailing) return 0;
    for (size_t k = 1; k <= lead.trailing; ++k)
      if (p[k] < lead.low || p[k] > lead.high) return 0;
    return 1 + lead.trailing;
  }
};

// The structure the parser checks for a code page (Windows numbering); null for the code
// pages whose conversion is trusted as it is.
const ByteStructure* CheckedStructure(unsigned codePage);

}  // namespace xml::detail
