// The prefix table's look-up with insertion, which every declaration of a tag of many
// attributes makes: built for speed (CMakeLists.txt), apart from the rest of Namespaces.cpp.
#include "xml/Namespaces.h"

namespace xml::detail {

template <class Unit>
typename Namespaces<Unit>::Prefix& Namespaces<Unit>::FindOrAddPrefix(View prefix, uint64_t fastHash, uint32_t* entry) {
  const auto added = uint32_t(prefixes_.size());
  const auto same = [&](uint32_t i) {
    const Prefix& p = prefixes_[i];
    return p.size == prefix.size() && SameBytes(p.units, prefix.data(), prefix.size() * sizeof(Unit));
  };
  const uint32_t at = prefixIndex_.FindOrAdd(PrefixHash(prefix, fastHash), added, same);
  Prefix* p;
  if (at != FlatIndex::kNone) {
    *entry = at;
    p = &prefixes_[at];
  } else {
    *entry = added;
    p = &prefixes_.Push();
    *p = Prefix{prefix.data(), uint32_t(prefix.size()), kNever};
  }
  if (prefixIndex_.Flooded()) Rekey();
  return *p;
}

// Both forms of code units.
template Namespaces<char>::Prefix& Namespaces<char>::FindOrAddPrefix(View prefix, uint64_t fastHash, uint32_t* entry);
template Namespaces<char16_t>::Prefix& Namespaces<char16_t>::FindOrAddPrefix(View prefix, uint64_t fastHash,
                                                                              uint32_t* entry);

}  // namespace xml::detail
