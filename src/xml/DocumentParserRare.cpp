// The document parser's rarely taken paths, built for size (CMakeLists.txt): the XML
// declaration, defaults from the DTD, start tags of many attributes, processing instructions,
// the end of an entity, and the checks of qualified names that the common case passes.
#include <algorithm>
#include <unordered_map>

#include "xml/DocumentParser.h"
#include "xml/Encoding.h"

namespace xml::detail {

template <class Unit>
const Unit* DocumentParser<Unit>::DeclarationValue(const Unit* q, View* value) const {
  q = SkipSpace(q);
  if (At(q) != '=') FailAt(q, ErrorCode::BadXmlDeclaration);
  q = SkipSpace(q + 1);
  const unsigned quote = At(q);
  if (quote != '"' && quote != '\'') FailAt(q, ErrorCode::BadXmlDeclaration);
  const Unit* e = ++q;
  while (At(e) != quote && At(e) - 1 < 0x7F) ++e;  // ASCII but the zero unit
  if (At(e) != quote) FailAt(e, ErrorCode::BadXmlDeclaration);
  *value = View(q, size_t(e - q));
  return e + 1;
}

template <class Unit>
void DocumentParser<Unit>::XmlDeclaration() {
  View value;
  const Unit* q = SkipSpace(this->p + 5);
  if (!Match(q, "version")) FailAt(q, ErrorCode::BadXmlDeclaration);
  q = DeclarationValue(q + 7, &value);
  // VersionNum: "1." and digits.
  bool digits = value.size() >= 3 && Match(value.data(), "1.");
  for (size_t i = 2; digits && i < value.size(); ++i) digits = value[i] >= Unit('0') && value[i] <= Unit('9');
  if (!digits) Fail(ErrorCode::BadXmlDeclaration, value.data());
  bool space = this->IsSpaceAt(q);
  q = SkipSpace(q);
  if (space && Match(q, "encoding")) {
    q = DeclarationValue(q + 8, &value);
    // EncName: a letter, then letters, digits and . _ -; as bytes for the look-up.
    char bytes[64];
    const size_t kept = std::min(value.size(), sizeof bytes);
    for (size_t i = 0; i < value.size(); ++i) {
      const unsigned u = value[i];  // ASCII
      const bool fits = i == 0 ? (u | 0x20) - 'a' < 26 : (kAscii.v[u] & kClassNamePlain) != 0;
      if (!fits) Fail(ErrorCode::BadXmlDeclaration, value.data() + i);
      if (i < kept) bytes[i] = char(u);
    }
    if (value.empty()) Fail(ErrorCode::BadXmlDeclaration, value.data());
    // A name longer than any the parser knows is none of them.
    const std::string_view name(bytes, kept < value.size() ? 0 : kept);
    const auto named = name == encoding_.name ? encoding_.named : EncodingFromName(name);
    if (!named) FailWith(ErrorCode::UnsupportedEncoding, value.data(), value);
    if (!NameFitsEncoding(name, *named, encoding_.actual)) FailWith(ErrorCode::EncodingMismatch, value.data(), value);
    space = this->IsSpaceAt(q);
    q = SkipSpace(q);
  }
  if (space && Match(q, "standalone")) {
    q = DeclarationValue(q + 10, &value);
    if (S::IsAscii(value, "yes")) this->dtd.standalone = true;
    else if (!S::IsAscii(value, "no")) Fail(ErrorCode::BadXmlDeclaration, value.data());
    q = SkipSpace(q);
  }
  if (!Match(q, "?>")) FailAt(q, ErrorCode::BadXmlDeclaration);
  this->p = q + 2;
}

template <class Unit>
uint32_t DocumentParser<Unit>::CheckedColon(View name, uint32_t colon, bool manyColons) const {
  if (colon == 0 || colon + 1 == name.size() || manyColons)
    FailWith(ErrorCode::BadQualifiedName, tagStart_, name);
  const Unit* local = name.data() + colon + 1;
  const unsigned c = At(local);
  const bool start = c < 0x80 ? (kAscii.v[c] & kClassNameStart) != 0
                              : IsNameStartChar(Utf<Unit>::Decode(local));
  if (!start) FailWith(ErrorCode::BadQualifiedName, tagStart_, name);
  return colon;
}

template <class Unit>
void DocumentParser<Unit>::AddDefaults(View qname, size_t specified) {
  auto it = this->dtd.tables->attributes.find(qname);
  if (it == this->dtd.tables->attributes.end()) return;
  std::vector<AttributeDefault<Unit>>& defaults = it->second.defaults;
  defaults_ = &defaults;
  std::unordered_map<View, size_t, KeyedHash> given;
  const bool hashed = specified * defaults.size() > 256;
  if (hashed)
    for (size_t i = 0; i < specified; ++i) given.emplace(NameOf(attributes_[i]), i);
  for (size_t k = 0; k < defaults.size(); ++k) {
    AttributeDefault<Unit>& d = defaults[k];
    // A default costs every element that it applies to a search among the attributes written
    // and the handling of an attribute: work that the declaration implies, so it is counted.
    this->Charge(d.name.size() + 1, tagStart_);
    size_t found = specified;
    if (hashed) {
      if (auto g = given.find(d.name); g != given.end()) found = g->second;
    } else {
      for (size_t i = 0; i < specified && found == specified; ++i)
        if (NameOf(attributes_[i]) == d.name) found = i;
    }
    if (found != specified) {
      attributes_[found].flags = uint8_t((attributes_[found].flags & ~kCdata) | (d.cdata ? kCdata : 0));
    } else if (d.hasValue) {
      Attribute& a = attributes_.Push();
      a.nameAt = uint32_t(k);
      a.nameSize = uint32_t(d.name.size());
      a.colon = d.firstColon;
      a.valueAt = a.valueSize = 0;
      a.flags = uint8_t(kDefaulted | (d.cdata ? kCdata : 0) | (d.manyColons ? kManyColons : 0));
    }
  }
}

template <class Unit>
void DocumentParser<Unit>::EndEntity() {
  if (frames_.size() != this->OpenElementsAtEntityStart())
    FailWith(ErrorCode::EntityNotBalanced, this->p, this->entity->name);
  this->PopEntity();
}

template <class Unit>
void DocumentParser<Unit>::ProcessingInstruction() {
  const Unit* q = this->p + 2;
  const Unit* targetEnd;
  const Span span = this->ScanProcessingInstruction(q, &targetEnd);
  const std::u16string target = S::ToUtf16(View(this->p + 2, size_t(targetEnd - this->p - 2)));
  this->p = q;
  size_t size;
  const Unit* data = Store(span, &size);
  Link(DomBuilder::Instruction(this->arena, target, data, size));
}

template <class Unit>
bool DocumentParser<Unit>::DeclareAmongMany(size_t mark) {
  bool prefixed = false;
  auto ahead = attributes_.begin();
  for (size_t k = 0; k < kLookAhead; ++k) ++ahead;  // more than kLookAhead of them
  size_t i = 0;
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it, ++i) {
    if (ahead != attributes_.end()) {
      const View name = NameOf(*ahead);
      if (name.size() > 6 && name[5] == Unit(':') && Match(name.data(), "xmlns")) namespaces_.Prefetch(name.substr(6));
      ++ahead;
    }
    prefixed |= Declares(*it, i, mark, true);
  }
  return prefixed;
}

template <class Unit>
void DocumentParser<Unit>::CheckUniqueNamesAmongMany(bool all) {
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
  expanded_.clear();
  auto ahead = attributes_.begin();
  for (size_t k = 0; k < kLookAhead; ++k) ++ahead;  // more than kLookAhead of them
  for (const Attribute& a : attributes_) {
    if (ahead != attributes_.end()) {
      if (ahead->colon != kNoColon && !(ahead->flags & kDeclaration))
        namespaces_.Prefetch(NameOf(*ahead).substr(0, ahead->colon));
      ++ahead;
    }
    const Value ns = AttributeNamespace(a);
    if (ns != nullptr) expanded_.push_back(Expanded{ns, &a, 0});
  }
  // Two attributes with the same local name and namespace, written with different prefixes:
  // namespace names compare by their hash first.
  const size_t count = expanded_.size();
  if (count < 2) return;
  bool keyed = false;
  const auto hash = [&](const Expanded& e) {
    const View l = LocalName(e);
    return keyed ? KeyedHashUnits(l.data(), l.size()) ^ (Namespaces<Unit>::KeyedHashOf(e.ns) * hashing::kOdd)
                 : HashUnits(l.data(), l.size()) ^ (Namespaces<Unit>::HashOf(e.ns) * hashing::kOdd);
  };
  for (Expanded& e : expanded_) e.hash = uint32_t(hash(e));
  FlatIndex seen;
  seen.Reserve(count);
  auto later = expanded_.begin();
  for (size_t k = 0; k < kLookAhead && later != expanded_.end(); ++k) ++later;
  uint32_t i = 0;
  for (auto it = expanded_.begin(); it != expanded_.end(); ++it, ++i) {
    if (later != expanded_.end()) {
      if (!keyed) seen.Prefetch(later->hash);
      ++later;
    }
    const Expanded& e = *it;
    const View l = LocalName(e);
    const auto same = [&](uint32_t j) { return LocalName(expanded_[j]) == l && expanded_[j].ns->SameName(*e.ns); };
    if (seen.FindOrAdd(keyed ? hash(e) : e.hash, i, same) != FlatIndex::kNone)
      FailWith(ErrorCode::DuplicateExpandedAttribute, tagStart_, NameOf(*e.attribute));
    if (seen.Flooded() && !keyed) {
      keyed = true;
      seen.Rehash([&](uint32_t j) { return hash(expanded_[j]); });
    }
  }
}

template <class Unit>
void DocumentParser<Unit>::FailMismatch(const Unit* start, View name) const {
  Fail(ErrorCode::EndTagMismatch, start,
       u"\"" + S::ToUtf16(name) + u"\", expected \"" + S::ToUtf16(frames_.back().name->Name()) + u"\"");
}

// Both forms of code units.
#define QUENLITH_INSTANTIATE(Unit) \
  template void DocumentParser<Unit>::FailMismatch(const Unit* start, View name) const; \
  template void DocumentParser<Unit>::XmlDeclaration(); \
  template const Unit* DocumentParser<Unit>::DeclarationValue(const Unit* q, View* value) const; \
  template uint32_t DocumentParser<Unit>::CheckedColon(View name, uint32_t colon, bool manyColons) const; \
  template void DocumentParser<Unit>::AddDefaults(View qname, size_t specified); \
  template void DocumentParser<Unit>::EndEntity(); \
  template void DocumentParser<Unit>::ProcessingInstruction(); \
  template bool DocumentParser<Unit>::DeclareAmongMany(size_t mark); \
  template void DocumentParser<Unit>::CheckUniqueNamesAmongMany(bool all); \
  template void DocumentParser<Unit>::ResolveAmongMany();
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
