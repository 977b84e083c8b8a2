// The value type asked of a descriptor tag, passed as a 32-bit signed code.
#pragma once

#include <cstdint>

enum TTagType : int32_t {
  ttString = 0,    // out-value: std::string (8-bit text)
  ttInteger = 1,   // out-value: int32_t
  ttFloat = 2,     // out-value: double
  ttDateTime = 3,  // out-value: double, an OLE Automation date
  ttBoolean = 4,   // out-value: one byte, 1 = true, 0 = false
};
