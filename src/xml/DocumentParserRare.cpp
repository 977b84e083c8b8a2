// The document parser's rarely taken paths, built for size (CMakeLists.txt): the XML
// declaration, defaults from the DTD, processing instructions, the end of an entity, and the
// checks of qualified names that the common case passes.
#include <algorithm>
#include <unordered_map>

#include "xml/DocumentParser.h"
#include "xml/Encoding.h"

namespace xml::detail {

namespace {

// Whether a document read as UTF-16 declares just that, in capitals, as it most often does: the
// name then fits whatever the order, with no look-up.
template <class Unit>
bool DeclaresUtf16AsItIs(std::basic_string_view<Unit> value, Encoding actual) {
  if constexpr (sizeof(Unit) == 2) {
    static constexpr char16_t kUtf16[] = u"UTF-16";
    return value.size() == 6 && SameBytes(value.data(), kUtf16, sizeof kUtf16 - sizeof(char16_t)) &&
           (actual == Encoding::Utf16LE || actual == Encoding::Utf16BE);
  } else {
    (void)value, (void)actual;
    return false;
  }
}

}  // namespace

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
void DocumentParser<Unit>::EncodingDeclared(View value) const {
  // As bytes for the look-up: a name longer than any the parser knows is none of them.
  char bytes[64];
  const size_t kept = value.size() <= sizeof bytes ? value.size() : 0;
  for (size_t i = 0; i < kept; ++i) bytes[i] = char(value[i]);
  const std::string_view name(bytes, kept);
  const auto named = name == encoding_.name ? encoding_.named : EncodingFromName(name);
  if (!named) FailWith(ErrorCode::UnsupportedEncoding, value.data(), value);
  if (!NameFitsEncoding(name, *named, encoding_.actual)) FailWith(ErrorCode::EncodingMismatch, value.data(), value);
}

template <class Unit>
void DocumentParser<Unit>::XmlDeclaration() {
  View value;
  // The usual form, found before the parse (on the same ASCII bytes), where its name was looked
  // up too: a name that stands for the encoding the bytes are read in fits them.
  if (encoding_.usualLength != 0) {
    if (!encoding_.name.empty() && encoding_.named != encoding_.actual)
      EncodingDeclared(View(this->p + 30, encoding_.name.size()));
    this->p += encoding_.usualLength;
    return;
  }
  // Or found here.
  if (const size_t usual = UsualDeclaration(this->p, size_t(this->end - this->p), &value); usual != 0) {
    if (!value.empty() && !DeclaresUtf16AsItIs(value, encoding_.actual)) EncodingDeclared(value);
    this->p += usual;
    return;
  }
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
    // EncName: a letter, then letters, digits and . _ -.
    for (size_t i = 0; i < value.size(); ++i) {
      const unsigned u = value[i];  // ASCII
      const bool fits = i == 0 ? (u | 0x20) - 'a' < 26 : (kAscii.v[u] & kClassNamePlain) != 0;
      if (!fits) Fail(ErrorCode::BadXmlDeclaration, value.data() + i);
    }
    if (value.empty()) Fail(ErrorCode::BadXmlDeclaration, value.data());
    if (!DeclaresUtf16AsItIs(value, encoding_.actual)) EncodingDeclared(value);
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
      a.payload.literal = {0, 0};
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
void DocumentParser<Unit>::FailMismatch(const Unit* start, View name) const {
  Fail(ErrorCode::EndTagMismatch, start,
       u"\"" + S::ToUtf16(name) + u"\", expected \"" + S::ToUtf16(frames_.back().name->Name()) + u"\"");
}

// Both forms of code units.
#define QUENLITH_INSTANTIATE(Unit) \
  template void DocumentParser<Unit>::FailMismatch(const Unit* start, View name) const; \
  template void DocumentParser<Unit>::XmlDeclaration(); \
  template void DocumentParser<Unit>::EncodingDeclared(View value) const; \
  template const Unit* DocumentParser<Unit>::DeclarationValue(const Unit* q, View* value) const; \
  template uint32_t DocumentParser<Unit>::CheckedColon(View name, uint32_t colon, bool manyColons) const; \
  template void DocumentParser<Unit>::AddDefaults(View qname, size_t specified); \
  template void DocumentParser<Unit>::EndEntity(); \
  template void DocumentParser<Unit>::ProcessingInstruction();
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
