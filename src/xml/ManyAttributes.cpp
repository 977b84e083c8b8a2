// Start tags of many attributes, whose checks hash the attributes' names instead of comparing
// them pairwise, and whose loops ask for the slots of names a few steps ahead: the check of
// qualified names, and the namespaces that the declarations' loop (ManyDeclarations.cpp) did
// not find with the check of expanded names that it could not make.
#include "xml/DocumentParser.h"

namespace xml::detail {

template <class Unit>
void DocumentParser<Unit>::CheckUniqueNamesAmongMany(bool all) {
  if (!all && uniqueCandidates_ == 0 && twiceDeclared_ == std::string::npos) return;
  const size_t n = attributes_.size();
  // The declarations that bound a prefix were checked as they bound it (twiceDeclared_); the
  // others by hashing. The first attribute that repeats an earlier one is the one reported.
  const auto checked = [all](const Attribute& a) {
    return !(a.flags & kBound) && (all || a.colon == kNoColon || (a.flags & kDeclaration));
  };
  size_t candidates = 0;
  for (const Attribute& a : attributes_) candidates += checked(a);
  size_t first = twiceDeclared_;
  FlatIndex seen;
  seen.Reserve(candidates);
  bool keyed = false;
  const auto hash = [&](View name) { return keyed ? KeyedHashUnits(name.data(), name.size()) : HashUnits(name.data(), name.size()); };
  uint32_t i = 0;
  for (auto it = attributes_.begin(); i < n && i < first; ++it, ++i) {
    const Attribute& a = *it;
    if (!checked(a)) continue;
    const View name = NameOf(a);
    const auto same = [&](uint32_t j) { return NameOf(attributes_[j]) == name; };
    if (seen.FindOrAdd(hash(name), i, same) != FlatIndex::kNone) first = i;
    if (seen.Flooded() && !keyed) {
      keyed = true;
      seen.Rehash([&](uint32_t j) { return hash(NameOf(attributes_[j])); });
    }
  }
  if (first == std::string::npos) return;
  if (!all) CheckUniqueNamesAmongMany(true);
  FailWith(ErrorCode::DuplicateAttribute, tagStart_, NameOf(attributes_[first]));
}

template <class Unit>
void DocumentParser<Unit>::ResolveAmongMany() {
  size_t count = 0;
  for (Attribute& a : attributes_) {
    ResolveAttribute(a);
    count += (a.flags & kNamespaced) != 0;
  }
  // Two attributes with the same local name and namespace, written with different prefixes:
  // namespace names compare by their hash first.
  if (count < 2) return;
  bool keyed = false;
  const auto hash = [&](const Attribute& a) -> uint64_t {
    if (!(a.flags & kNamespaced)) return 0;
    if (!keyed) return ExpandedHash(a);
    const View l = LocalName(a);
    return KeyedHashUnits(l.data(), l.size()) ^ (Namespaces<Unit>::KeyedHashOf(a.payload.ns) * hashing::kOdd);
  };
  FlatIndex seen;
  seen.Reserve(count);
  uint64_t ahead[kLookAhead];
  auto later = attributes_.begin();
  for (size_t k = 0; k < kLookAhead; ++k, ++later) ahead[k] = hash(*later);
  uint32_t i = 0;
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it, ++i) {
    uint64_t& slot = ahead[i % kLookAhead];
    const uint64_t h = keyed ? hash(*it) : slot;
    if (later != attributes_.end()) {
      slot = hash(*later);
      if (!keyed) seen.Prefetch(slot);
      ++later;
    }
    const Attribute& a = *it;
    if (!(a.flags & kNamespaced)) continue;
    const auto same = [&](uint32_t j) { return SameExpanded(attributes_[j], a); };
    if (seen.FindOrAdd(h, i, same) != FlatIndex::kNone) FailWith(ErrorCode::DuplicateExpandedAttribute, tagStart_, NameOf(a));
    if (seen.Flooded() && !keyed) {
      keyed = true;
      seen.Rehash([&](uint32_t j) { return hash(attributes_[j]); });
    }
  }
}

// Both forms of code units.
#define QUENLITH_INSTANTIATE(Unit) \
  template void DocumentParser<Unit>::CheckUniqueNamesAmongMany(bool all); \
  template void DocumentParser<Unit>::ResolveAmongMany();
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
