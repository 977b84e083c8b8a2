#include "xml/Hashing.h"

#include "os/Random.h"

namespace xml::detail {

const SipKey& ProcessKey() {
  // One system call for the whole process, made by the first parse that needs the key: a call
  // per parse would cost more than a small descriptor's whole parse.
  static const SipKey key = [] {
    SipKey k;
    os::FillRandom(&k, sizeof k);
    return k;
  }();
  return key;
}

}  // namespace xml::detail
