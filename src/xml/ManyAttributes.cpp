// Start tags of many attributes, whose checks hash the attributes' names instead of comparing
// them pairwise, and whose loops ask for the slots of names a few steps ahead. Built for speed
// (CMakeLists.txt): crafted documents put a million attributes in one tag.
#include "xml/DocumentParser.h"

namespace xml::detail {

template <class Unit>
bool DocumentParser<Unit>::DeclareAmongMany(size_t mark) {
  // The prefix that an attribute declares (xmlns:prefix) or is named with, or none.
  const auto prefixOf = [this](const Attribute& a) {
    const View name = NameOf(a);
    if (name.size() > 6 && name[5] == Unit(':') && Match(name.data(), "xmlns")) return name.substr(6);
    return a.colon == kNoColon ? View() : name.substr(0, a.colon);
  };
  size_t declarations = 0;
  for (const Attribute& a : attributes_) declarations += a.colon == 5 && Match(NameOf(a).data(), "xmlns");
  namespaces_.Reserve(declarations);
  // The hashes of the prefixes a few attributes ahead, whose slots are asked for then.
  uint64_t ahead[kLookAhead];
  auto later = attributes_.begin();
  for (size_t k = 0; k < kLookAhead; ++k, ++later) ahead[k] = Namespaces<Unit>::FastHash(prefixOf(*later));
  for (uint64_t h : ahead) namespaces_.Prefetch(h);
  bool prefixed = false;
  uniqueCandidates_ = 0;
  size_t i = 0;
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it, ++i) {
    uint64_t& slot = ahead[i % kLookAhead];
    const uint64_t h = slot;
    if (later != attributes_.end()) {
      slot = Namespaces<Unit>::FastHash(prefixOf(*later));
      namespaces_.Prefetch(slot);
      ++later;
    }
    Attribute& a = *it;
    if (Declares(a, i, mark, true, h)) {
      prefixed = true;
      // Mostly declared by an attribute just before, whose binding the table has at hand: that
      // binding is the one in scope, for a later declaration of the prefix is an error anyway.
      const View name = NameOf(a);
      const uint32_t colon = a.colon;
      if (!(a.flags & kManyColons) && colon != 0 && colon + 1 < name.size() && At(name.data() + colon + 1) < 0x80 &&
          (kAscii.v[At(name.data() + colon + 1)] & kClassNameStart)) {
        if (const Value ns = namespaces_.LookupSince(name.substr(0, colon), mark, h)) {
          a.payload.ns = ns;
          a.flags |= kNamespaced;
        }
      }
    }
    // The names that CheckUniqueNamesAmongMany hashes: the check of expanded names finds a
    // prefixed one repeated.
    uniqueCandidates_ += !(a.flags & kBound) && (a.colon == kNoColon || (a.flags & kDeclaration));
  }
  return prefixed;
}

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
    const View l = LocalName(a);
    return keyed ? KeyedHashUnits(l.data(), l.size()) ^ (Namespaces<Unit>::KeyedHashOf(a.payload.ns) * hashing::kOdd)
                 : HashUnits(l.data(), l.size()) ^ (Namespaces<Unit>::HashOf(a.payload.ns) * hashing::kOdd);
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
  template bool DocumentParser<Unit>::DeclareAmongMany(size_t mark); \
  template void DocumentParser<Unit>::CheckUniqueNamesAmongMany(bool all); \
  template void DocumentParser<Unit>::ResolveAmongMany();
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
