// The declarations of a start tag of many attributes, bound as they are checked, and the
// prefixed attributes that they bind, whose expanded names are hashed in the same loop and
// checked after it (DistinctHashes.h); the loop asks for the slots of prefixes a few steps
// ahead. Built for speed (CMakeLists.txt): crafted documents put a million declarations in one
// tag.
#include "xml/DocumentParser.h"
#include "xml/DistinctHashes.h"

namespace xml::detail {

template <class Unit>
bool DocumentParser<Unit>::DeclareAmongMany(size_t mark) {
  bool prefixed = false;
  if (DeclareAmongMany(mark, true, prefixed)) return prefixed;
  // A prefix may be declared twice: bound again, each declaration checked as it is bound.
  namespaces_.Restore(mark);
  for (Attribute& a : attributes_) a.flags &= uint8_t(~(kBound | kNamespaced));
  DeclareAmongMany(mark, false, prefixed);
  return prefixed;
}

template <class Unit>
bool DocumentParser<Unit>::DeclareAmongMany(size_t mark, bool lazy, bool& prefixed) {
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
  // Lazily, the declarations of the usual form are bound without the prefix table, which takes
  // them over only when a lookup needs it; that no prefix is declared twice shows then in the
  // hashes of the declared prefixes, all distinct.
  DistinctHashes declared(lazy ? declarations : 0);
  if (!lazy) namespaces_.Reserve(declarations);
  // The hashes of the prefixes a few attributes ahead, whose slots are asked for then: of the
  // one an attribute declares or is named with; 0 for none, for the first few attributes and
  // while the prefix table is not in use, whose prefixes are hashed where they are looked up.
  const auto hashAhead = [&](const Attribute& a) -> uint64_t {
    if (a.colon == kNoColon || a.colon == 0 || !namespaces_.TableInUse()) return 0;
    const View name = NameOf(a);
    const View prefix = a.flags & kDeclaration ? View(name.data() + 6, name.size() - 6) : View(name.data(), a.colon);
    const uint64_t h = Namespaces<Unit>::FastHash(prefix);
    namespaces_.Prefetch(h);
    return h;
  };
  uint64_t ahead[kLookAhead] = {};
  auto later = attributes_.begin();
  for (size_t k = 0; k < kLookAhead; ++k) ++later;
  // The hashes of the expanded names of the prefixed attributes whose namespace this loop
  // finds: equal names have equal hashes, so while every prefixed attribute's namespace is found
  // here and no two of these hashes are equal, ResolveAmongMany has nothing left to find.
  bool expandedChecked = true;  // expandedChecked_, once the loop is over
  DistinctHashes expanded(uses > 1 ? uses : 0);
  prefixed = false;
  // The names that CheckUniqueNamesAmongMany hashes: the check of expanded names finds a
  // prefixed one repeated.
  size_t uniqueCandidates = 0;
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
        const View prefix(name.data() + 6, name.size() - 6);
        const NamespaceDeclaration d = CheckNamespace(name, prefix, ValueOf(a), false);
        if (lazy) {
          declared.Add(DistinctHashes::Of(prefix.data(), prefix.size()));
          if (d.binds) {
            a.flags |= kBound;
            namespaces_.Declare(prefix, d.value);
          }
        } else if (d.binds) {
          BindChecked(a, i, prefix, d.value, mark, h);
        }
      } else {
        if (lazy) declared.Add(DistinctHashes::Of(name.data() + 6, name.size() - 6));
        Declares(a, i, mark, true, h);
      }
      uniqueCandidates += !(a.flags & kBound);
    } else if (a.colon == kNoColon) {
      if (name.size() == 5 && Match(name.data(), "xmlns")) Declares(a, i, mark, true, h);
      uniqueCandidates += !(a.flags & kBound);
    } else {
      prefixed = true;
      // Mostly declared by an attribute just before, whose binding the table has at hand: that
      // binding is the one in scope, for a later declaration of the prefix is an error anyway.
      const uint32_t colon = a.colon;
      if (!(a.flags & kManyColons) && colon != 0 && colon + 1 < name.size() && At(name.data() + colon + 1) < 0x80 &&
          (kAscii.v[At(name.data() + colon + 1)] & kClassNameStart)) {
        if (const Value ns = namespaces_.LookupSince(View(name.data(), colon), mark, h)) {
          a.payload.ns = ns;
          a.flags |= kNamespaced;
        }
      }
      if (!(a.flags & kNamespaced)) {
        expandedChecked = false;
      } else if (expandedChecked && uses > 1) {
        const View l = LocalName(a);
        const NamespaceValue<Unit>& ns = *a.payload.ns;
        expanded.Add(DistinctHashes::OfPair(DistinctHashes::Of(l.data(), l.size()), DistinctHashes::Of(ns.data, ns.size)));
      }
    }
  }
  if (!declared.AllDistinct()) return false;
  expandedChecked_ = expandedChecked && expanded.AllDistinct();
  uniqueCandidates_ = uniqueCandidates;
  return true;
}

// Both forms of code units.
#define QUENLITH_INSTANTIATE(Unit) \
  template bool DocumentParser<Unit>::DeclareAmongMany(size_t mark);
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
