// Start tags of many attributes, whose checks hash the attributes' names instead of comparing
// them pairwise, and whose loops ask for the slots of names a few steps ahead. Built for speed
// (CMakeLists.txt): crafted documents put a million attributes in one tag.
#include "xml/DocumentParser.h"

namespace xml::detail {

template <class Unit>
bool DocumentParser<Unit>::DeclareAmongMany(size_t mark) {
  // Declarations of prefixes (xmlns:prefix) are marked as such before anything is bound.
  size_t declarations = 0;
  size_t uses = 0;  // prefixed attributes that declare nothing
  static constexpr Unit kXmlns[] = {'x', 'm', 'l', 'n', 's'};
  for (Attribute& a : attributes_) {
    if (a.colon == 5 && SameBytes(NameOf(a).data(), kXmlns, sizeof kXmlns)) {
      a.flags |= kDeclaration;
      ++declarations;
    } else {
      uses += a.colon != kNoColon;
    }
  }
  namespaces_.Reserve(declarations);
  // The hashes of the prefixes a few attributes ahead, whose slots are asked for then: of the
  // one an attribute declares or is named with; 0 for none.
  const auto hashAhead = [&](const Attribute& a) -> uint64_t {
    if (a.colon == kNoColon || a.colon == 0) return 0;
    const View name = NameOf(a);
    const View prefix = a.flags & kDeclaration ? name.substr(6) : name.substr(0, a.colon);
    const uint64_t h = Namespaces<Unit>::FastHash(prefix);
    namespaces_.Prefetch(h);
    return h;
  };
  uint64_t ahead[kLookAhead];
  auto later = attributes_.begin();
  for (size_t k = 0; k < kLookAhead; ++k, ++later) ahead[k] = hashAhead(*later);
  // The expanded names of the prefixed attributes whose namespace this loop finds, hashed as
  // ResolveAmongMany hashes them: while every prefixed attribute's namespace is found here and
  // no two expanded names meet in the table (nor does it flood), ResolveAmongMany has nothing
  // left to find. Each name goes in a few attributes after its slot was asked for.
  expandedChecked_ = true;
  FlatIndex expanded;
  if (uses > 1) expanded.Reserve(uses);
  struct Waiting {
    uint64_t hash;
    uint32_t index;
    const Attribute* attribute;
  };
  Waiting waiting[kLookAhead];
  size_t added = 0, asked = 0;  // names added to the table, names whose slots were asked for
  const auto addExpanded = [&] {
    const Waiting& w = waiting[added++ % kLookAhead];
    const auto same = [&](uint32_t j) { return SameExpanded(attributes_[j], *w.attribute); };
    if (expanded.FindOrAdd(w.hash, w.index, same) != FlatIndex::kNone || expanded.Flooded()) expandedChecked_ = false;
  };
  bool prefixed = false;
  uniqueCandidates_ = 0;
  size_t i = 0;
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it, ++i) {
    uint64_t& slot = ahead[i % kLookAhead];
    const uint64_t h = slot;
    if (later != attributes_.end()) {
      slot = hashAhead(*later);
      ++later;
    }
    Attribute& a = *it;
    const View name = NameOf(a);
    if (a.flags & kDeclaration) {
      // Mostly written with a literal that is its own value, and a prefix that starts with an
      // ASCII letter: then it is a qualified name, and the value needs no normalizing.
      const unsigned c = name.size() > 6 ? At(name.data() + 6) : 0;
      if ((a.flags & (kDefaulted | kManyColons | kPlain | kCdata)) == (kPlain | kCdata) && c < 0x80 &&
          (kAscii.v[c] & kClassNameStart)) {
        const View prefix = name.substr(6);
        const NamespaceDeclaration d = CheckNamespace(name, prefix, ValueOf(a), false);
        if (d.binds) BindChecked(a, i, prefix, d.value, mark, h);
      } else {
        Declares(a, i, mark, true, h);
      }
    } else if (a.colon == kNoColon) {
      if (name.size() == 5 && Match(name.data(), "xmlns")) Declares(a, i, mark, true, h);
    } else {
      prefixed = true;
      // Mostly declared by an attribute just before, whose binding the table has at hand: that
      // binding is the one in scope, for a later declaration of the prefix is an error anyway.
      const uint32_t colon = a.colon;
      if (!(a.flags & kManyColons) && colon != 0 && colon + 1 < name.size() && At(name.data() + colon + 1) < 0x80 &&
          (kAscii.v[At(name.data() + colon + 1)] & kClassNameStart)) {
        if (const Value ns = namespaces_.LookupSince(name.substr(0, colon), mark, h)) {
          a.payload.ns = ns;
          a.flags |= kNamespaced;
        }
      }
      if (!(a.flags & kNamespaced)) {
        expandedChecked_ = false;
      } else if (expandedChecked_ && uses > 1) {
        if (asked - added == kLookAhead) addExpanded();
        const uint64_t e = ExpandedHash(a, false);
        expanded.Prefetch(e);
        waiting[asked++ % kLookAhead] = Waiting{e, uint32_t(i), &a};
      }
    }
    // The names that CheckUniqueNamesAmongMany hashes: the check of expanded names finds a
    // prefixed one repeated.
    uniqueCandidates_ += !(a.flags & kBound) && (a.colon == kNoColon || (a.flags & kDeclaration));
  }
  while (expandedChecked_ && added != asked) addExpanded();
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
uint64_t DocumentParser<Unit>::ExpandedHash(const Attribute& a, bool keyed) const {
  const View l = LocalName(a);
  return keyed ? KeyedHashUnits(l.data(), l.size()) ^ (Namespaces<Unit>::KeyedHashOf(a.payload.ns) * hashing::kOdd)
               : HashUnits(l.data(), l.size()) ^ (Namespaces<Unit>::HashOf(a.payload.ns) * hashing::kOdd);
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
  const auto hash = [&](const Attribute& a) -> uint64_t { return a.flags & kNamespaced ? ExpandedHash(a, keyed) : 0; };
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
