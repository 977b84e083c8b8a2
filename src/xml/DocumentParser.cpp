#include "xml/DocumentParser.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "xml/ByteRuns.h"
#include "xml/FlatIndex.h"
#include "xml/InternalSubset.h"

namespace xml::detail {

namespace {
// Above this many attributes, duplicates are found by hashing instead of pairwise.
constexpr size_t kPairwiseLimit = 16;

template <class Unit>
bool IsAscii(std::basic_string_view<Unit> v, std::string_view ascii) {
  return v.size() == ascii.size() && Scanner<Unit>::Match(v.data(), ascii);
}
}  // namespace

// A name from the DTD, with its colons.
template <class Unit>
typename DocumentParser<Unit>::Name DocumentParser<Unit>::NameOf(View name) {
  Name n{name, kNoColon, kNoColon};
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != Unit(':')) continue;
    if (n.firstColon == kNoColon) n.firstColon = uint32_t(i);
    n.lastColon = uint32_t(i);
  }
  return n;
}

template <class Unit>
DocumentParser<Unit>::DocumentParser(const Unit* begin, const Unit* last, const DeclaredEncoding& encoding, Arena& domArena,
                                     Document& document, const ParseOptions& parseOptions)
    : S(begin, last, domArena, parseOptions),
      document_(document),
      encoding_(encoding),
      namespaces_(domArena),
      tail_(DomBuilder::ChildSlot(document)) {}

template <class Unit>
void DocumentParser<Unit>::Run() {
  if (Match(this->p, "<?xml") && this->IsSpaceAt(this->p + 5)) XmlDeclaration();
  Content();
  if (!frames_.empty()) Fail(ErrorCode::UnclosedElement, this->p, S::ToUtf16(frames_.back().name));
  if (!DomBuilder::HasRoot(document_) && this->options.requireRootElement)
    Fail(ErrorCode::NoRootElement, this->p);
}

template <class Unit>
void DocumentParser<Unit>::XmlDeclaration() {
  const auto eq = [this](const Unit* q) {
    q = SkipSpace(q);
    if (At(q) != '=') FailAt(q, ErrorCode::BadXmlDeclaration);
    return SkipSpace(q + 1);
  };
  const auto quoted = [this](const Unit* q, const Unit** valueEnd) {
    const unsigned quote = At(q);
    if (quote != '"' && quote != '\'') FailAt(q, ErrorCode::BadXmlDeclaration);
    const Unit* e = q + 1;
    while (At(e) != quote && At(e) != 0 && At(e) < 0x80) ++e;
    if (At(e) != quote) FailAt(e, ErrorCode::BadXmlDeclaration);
    *valueEnd = e;
    return q + 1;
  };
  const Unit* q = SkipSpace(this->p + 5);
  if (!Match(q, "version")) FailAt(q, ErrorCode::BadXmlDeclaration);
  const Unit* ve;
  const Unit* vb = quoted(eq(q + 7), &ve);
  // VersionNum: "1." and digits.
  if (ve - vb < 3 || !Match(vb, "1.") ||
      !std::all_of(vb + 2, ve, [](Unit c) { return c >= Unit('0') && c <= Unit('9'); }))
    Fail(ErrorCode::BadXmlDeclaration, vb);
  q = ve + 1;
  bool space = this->IsSpaceAt(q);
  q = SkipSpace(q);
  if (space && Match(q, "encoding")) {
    const Unit* ee;
    const Unit* eb = quoted(eq(q + 8), &ee);
    for (const Unit* c = eb; c < ee; ++c) {
      const unsigned u = At(c);
      const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
      const bool other = (u >= '0' && u <= '9') || u == '.' || u == '_' || u == '-';
      if (!(letter || (c != eb && other))) Fail(ErrorCode::BadXmlDeclaration, c);
    }
    if (eb == ee) Fail(ErrorCode::BadXmlDeclaration, eb);
    // The name's units are ASCII letters, digits and . _ - now.
    std::string narrow;
    if constexpr (sizeof(Unit) == 2) narrow.assign(eb, ee);
    const std::string_view name = sizeof(Unit) == 1 ? std::string_view(reinterpret_cast<const char*>(eb), size_t(ee - eb))
                                                    : std::string_view(narrow);
    const auto named = name == encoding_.name ? encoding_.named : EncodingFromName(name);
    if (!named) Fail(ErrorCode::UnsupportedEncoding, eb, S::ToUtf16(View(eb, size_t(ee - eb))));
    if (!NameFitsEncoding(name, *named, encoding_.actual))
      Fail(ErrorCode::EncodingMismatch, eb, S::ToUtf16(View(eb, size_t(ee - eb))));
    q = ee + 1;
    space = this->IsSpaceAt(q);
    q = SkipSpace(q);
  }
  if (space && Match(q, "standalone")) {
    const Unit* se;
    const Unit* sb = quoted(eq(q + 10), &se);
    const View value(sb, size_t(se - sb));
    if (IsAscii(value, "yes")) this->dtd.standalone = true;
    else if (!IsAscii(value, "no")) Fail(ErrorCode::BadXmlDeclaration, sb);
    q = SkipSpace(se + 1);
  }
  if (!Match(q, "?>")) FailAt(q, ErrorCode::BadXmlDeclaration);
  this->p = q + 2;
}

template <class Unit>
void DocumentParser<Unit>::Content() {
  for (;;) {
    const Unit* q = this->p;
    const Unit* run = q;
    bool cr = false;
    // White space first: a run of nothing else is dropped without being copied. Indentation,
    // a line break and spaces, is the common case.
    unsigned c = At(q);
    if (c == '\r') {
      cr = true;
      c = At(++q);
    }
    if (c == '\n') c = At(++q);
    if (c == ' ') {
      q = SkipSpaces(q, this->end);
      c = At(q);
    }
    while (ClassOf(c) & kClassSpace) {
      cr |= c == '\r';
      c = At(++q);
    }
    if (c != '<' && c != '&' && !(c == 0 && q == this->end)) {
      if (frames_.empty()) {
        const Unit* t = q;
        if (c >= 0x80 && S::Traits::Decode(t) == kBadChar) Fail(ErrorCode::InvalidBytes, q);
        Fail(ErrorCode::TextOutsideRoot, q);
      }
      for (;;) {
        if constexpr (sizeof(Unit) == 1) q = SkipPlainBytes<'<', '&', ']'>(q, this->end);
        else q = SkipPlainUnits<'<', '&', ']'>(q, this->end);
        c = At(q);
        if (ClassOf(c) & kClassText) {
          ++q;
          continue;
        }
        if (c == '<' || c == '&') break;
        if (c == '\r') {
          cr = true;
          ++q;
        } else if (c == ']') {
          if (At(q + 1) == ']' && At(q + 2) == '>') Fail(ErrorCode::CDataEndInText, q);
          ++q;
        } else if (c >= 0x80) {
          this->DecodeChar(q);
        } else if (c == 0 && q == this->end) {
          break;
        } else {
          FailAt(q, ErrorCode::InvalidChar);
        }
      }
      AppendRun(run, q, cr);
    }
    this->p = q;
    if (c == '<') {
      Markup();
    } else if (c == '&') {
      if (frames_.empty()) Fail(ErrorCode::ReferenceOutsideRoot, q);
      Reference();
    } else if (this->entity != nullptr) {
      EndEntity();
    } else {
      FlushText();
      return;
    }
  }
}

template <class Unit>
void DocumentParser<Unit>::Markup() {
  const Unit* q = this->p;
  switch (At(q + 1)) {
    case '/':
      FlushText();
      EndTag();
      return;
    case '?':
      FlushText();
      ProcessingInstruction();
      return;
    case '!':
      if (At(q + 2) == '-' && At(q + 3) == '-') {
        FlushText();
        Character(NodeType::Comment, 4);
      } else if (Match(q + 2, "[CDATA[")) {
        if (frames_.empty()) Fail(ErrorCode::CDataOutsideRoot, q);
        FlushText();
        Character(NodeType::CData, 9);
      } else if (Match(q + 2, "DOCTYPE")) {
        if (this->dtd.present || DomBuilder::HasRoot(document_) || this->entity != nullptr)
          Fail(ErrorCode::MisplacedDoctype, q);
        InternalSubset<Unit>(*this).Doctype();
      } else {
        FailAt(q + 2, ErrorCode::BadMarkup);
      }
      return;
    default:
      FlushText();
      StartTag();
  }
}

template <class Unit>
typename DocumentParser<Unit>::Name DocumentParser<Unit>::ScanQualifiedName(const Unit*& q) const {
  const Unit* const b = q;
  uint32_t first = kNoColon, last = kNoColon;
  const Unit* e = b;
  const unsigned c0 = At(b);
  if (c0 < 0x80 && (kAscii.v[c0] & kClassNameStart)) {
    // One pass over an ASCII name, stopping only at its colons.
    for (;;) {
      unsigned c = At(e);
      while (ClassOf(c) & kClassNamePlain) c = At(++e);
      if (c != ':') break;
      if (first == kNoColon) first = uint32_t(e - b);
      last = uint32_t(e - b);
      ++e;
    }
    if (At(e) < 0x80) {
      q = e;
      return Name{View(b, size_t(e - b)), first, last};
    }
    e = this->ScanName(b);
  } else {
    e = this->ScanName(b);
  }
  // A name with other characters than ASCII: its colons in a pass of their own.
  first = last = kNoColon;
  for (const Unit* c = b; c < e; ++c) {
    if (*c != Unit(':')) continue;
    if (first == kNoColon) first = uint32_t(c - b);
    last = uint32_t(c - b);
  }
  q = e;
  return Name{View(b, size_t(e - b)), first, last};
}

template <class Unit>
void DocumentParser<Unit>::StartTag() {
  tagStart_ = this->p;
  const Unit* q = this->p + 1;
  // Mostly the name is the one that followed the previous sibling (or the parent) last time:
  // then it needs no scanning of its own.
  Name qname;
  const ElementName* guess = nullptr;
  if (!frames_.empty()) {
    const Frame& parent = frames_.back();
    guess = parent.lastChild != nullptr ? names_.Predicted(parent.lastChild, false) : names_.Predicted(parent.record, true);
  }
  size_t size;
  if (guess != nullptr && names_.StandsAt(guess, q, this->end, &size, &qname.firstColon, &qname.lastColon)) {
    qname.name = View(q, size);
    q += size;
  } else {
    qname = ScanQualifiedName(q);
  }
  attributes_.clear();
  bool empty;
  for (;;) {
    const Unit* before = q;
    q = SkipSpace(q);
    const unsigned c = At(q);
    if (c == '>') {
      ++q;
      empty = false;
      break;
    }
    if (c == '/') {
      if (At(q + 1) != '>') FailAt(q + 1, ErrorCode::BadStartTag);
      q += 2;
      empty = true;
      break;
    }
    if (q == before) {
      const bool nameStart = c < 0x80 && (kAscii.v[c] & kClassNameStart);
      FailAt(q, nameStart ? ErrorCode::SpaceExpectedBeforeAttribute : ErrorCode::BadStartTag);
    }
    const Name name = ScanQualifiedName(q);
    q = SkipSpace(q);
    if (At(q) != '=') FailAt(q, ErrorCode::EqualsExpected);
    q = SkipSpace(q + 1);
    const unsigned quote = At(q);
    if (quote != '"' && quote != '\'') FailAt(q, ErrorCode::QuoteExpected);
    const Unit* vb = q + 1;
    const Unit* ve = this->ScanAttributeValue(vb, quote);
    q = ve + 1;
    Attribute& a = attributes_.Push();
    a.name = name;
    a.valueBegin = vb;
    a.valueEnd = ve;
    a.declared = nullptr;
    a.cdata = true;
    a.declaration = false;
    a.bound = false;
  }
  this->p = q;
  OpenElement(qname, empty);
}

template <class Unit>
uint32_t DocumentParser<Unit>::CheckedColon(const Name& n) const {
  const uint32_t colon = n.firstColon;
  if (colon == 0 || colon + 1 == n.name.size() || n.lastColon != colon)
    Fail(ErrorCode::BadQualifiedName, tagStart_, S::ToUtf16(n.name));
  const Unit* local = n.name.data() + colon + 1;
  const unsigned c = At(local);
  const bool start = c < 0x80 ? (kAscii.v[c] & kClassNameStart) != 0
                              : IsNameStartChar(Utf<Unit>::Decode(local));
  if (!start) Fail(ErrorCode::BadQualifiedName, tagStart_, S::ToUtf16(n.name));
  return colon;
}

template <class Unit>
void DocumentParser<Unit>::OpenElement(const Name& qname, bool empty) {
  const size_t mark = namespaces_.Mark();
  const size_t specified = attributes_.size();
  if (!this->dtd.attributes.empty()) AddDefaults(qname.name, specified);
  bool prefixed = false;
  twiceDeclared_ = std::string::npos;
  for (size_t i = 0; i < attributes_.size(); ++i) {
    Attribute& a = attributes_[i];
    const View n = a.name.name;
    if (n[0] == Unit('x') && n.size() >= 5 && Match(n.data(), "xmlns")) {
      if (n.size() == 5) {
        a.declaration = true;
        DeclareNamespace(i, View(), mark);
        continue;
      }
      if (n[5] == Unit(':')) {
        QualifiedNameColon(a.name);
        a.declaration = true;
        DeclareNamespace(i, n.substr(6), mark);
        continue;
      }
    }
    if (a.name.firstColon != kNoColon) prefixed = true;
  }
  if (specified > 1) CheckUniqueNames();

  typename Namespaces<Unit>::Value bound;
  const uint32_t colon = QualifiedNameColon(qname);
  if (colon == kNoColon) {
    bound = namespaces_.Default();
  } else {
    const View prefix = qname.name.substr(0, colon);
    if (IsAscii(prefix, "xmlns")) Fail(ErrorCode::ReservedPrefix, tagStart_, S::ToUtf16(qname.name));
    bound = namespaces_.Lookup(prefix);
    if (bound == nullptr) Fail(ErrorCode::UndeclaredPrefix, tagStart_, S::ToUtf16(prefix));
  }
  if (prefixed) ResolveAttributes();
  const typename Namespaces<Unit>::Name ns = namespaces_.Interned(bound);

  const ElementName* record;
  if (frames_.empty()) {
    record = names_.Find(qname.name, ns, this->arena, qname.firstColon, qname.lastColon);
  } else {
    Frame& parent = frames_.back();
    const bool first = parent.lastChild == nullptr;
    record = names_.FindAfter(first ? parent.record : parent.lastChild, first, qname.name, ns, this->arena,
                              qname.firstColon, qname.lastColon);
    parent.lastChild = record;
  }
  Element* element = DomBuilder::NewElement(this->arena, record);
  if (frames_.empty()) {
    if (DomBuilder::HasRoot(document_)) Fail(ErrorCode::MultipleRootElements, tagStart_);
    DomBuilder::SetRoot(document_, element);
  }
  Link(element);
  if (empty) {
    namespaces_.Restore(mark);
    return;
  }
  Frame& f = frames_.Push();
  f.name = qname.name;
  f.afterTail = tail_;
  f.bindings = mark;
  f.record = record;
  f.lastChild = nullptr;
  tail_ = DomBuilder::ChildSlot(element);
}

template <class Unit>
void DocumentParser<Unit>::AddDefaults(View qname, size_t specified) {
  auto it = this->dtd.attributes.find(qname);
  if (it == this->dtd.attributes.end()) return;
  std::vector<AttributeDefault<Unit>>& defaults = it->second.defaults;
  std::unordered_map<View, size_t, KeyedHash> given;
  const bool hashed = specified * defaults.size() > 256;
  if (hashed)
    for (size_t i = 0; i < specified; ++i) given.emplace(attributes_[i].name.name, i);
  for (AttributeDefault<Unit>& d : defaults) {
    // A default costs every element that it applies to a search among the attributes written
    // and the handling of an attribute: work that the declaration implies, so it is counted.
    this->Charge(d.name.size() + 1, tagStart_);
    size_t found = specified;
    if (hashed) {
      if (auto g = given.find(d.name); g != given.end()) found = g->second;
    } else {
      for (size_t i = 0; i < specified && found == specified; ++i)
        if (attributes_[i].name.name == d.name) found = i;
    }
    if (found != specified) attributes_[found].cdata = d.cdata;
    else if (d.hasValue) attributes_.push_back(Attribute{NameOf(d.name), nullptr, nullptr, &d, d.cdata, false});
  }
}

template <class Unit>
void DocumentParser<Unit>::CheckUniqueNames() {
  const size_t n = attributes_.size();
  if (n <= kPairwiseLimit) {
    for (size_t i = 1; i < n; ++i)
      for (size_t j = 0; j < i; ++j)
        if (attributes_[i].name.name == attributes_[j].name.name)
          Fail(ErrorCode::DuplicateAttribute, tagStart_, S::ToUtf16(attributes_[i].name.name));
    return;
  }
  // The declarations that bound a prefix were checked as they bound it (twiceDeclared_); the
  // others by hashing. The first attribute that repeats an earlier one is the one reported.
  size_t first = twiceDeclared_;
  FlatIndex seen;
  seen.Reserve(n);
  for (uint32_t i = 0; i < n && i < first; ++i) {
    if (attributes_[i].bound) continue;
    const View name = attributes_[i].name.name;
    const auto same = [&](uint32_t j) { return attributes_[j].name.name == name; };
    if (seen.FindOrAdd(KeyedHash()(name), i, same) != FlatIndex::kNone) first = i;
  }
  if (first != std::string::npos) Fail(ErrorCode::DuplicateAttribute, tagStart_, S::ToUtf16(attributes_[first].name.name));
}

template <class Unit>
void DocumentParser<Unit>::DeclareNamespace(size_t index, View prefix, size_t mark) {
  Attribute& a = attributes_[index];
  const auto declare = [&](typename Namespaces<Unit>::Value value) {
    a.bound = true;
    if (!namespaces_.Declare(prefix, value, mark) && twiceDeclared_ == std::string::npos) twiceDeclared_ = index;
  };
  AttributeDefault<Unit>* d = a.declared;
  if (d == nullptr) {
    // A literal without references and without white space other than spaces (in a CDATA
    // value) is its own normalized value.
    View value(a.valueBegin, size_t(a.valueEnd - a.valueBegin));
    bool plain = true;
    for (const Unit u : value)
      if (u == Unit('&') || u == Unit('\t') || u == Unit('\n') || u == Unit('\r') || (u == Unit(' ') && !a.cdata))
        plain = false;
    if (!plain) {
      value_.clear();
      this->BuildAttributeValue(a.valueBegin, a.valueEnd, a.cdata, value_);
      value = value_;
    }
    const NamespaceDeclaration n = CheckNamespace(a.name.name, prefix, value);
    if (n.binds) declare(n.value);
    return;
  }
  // A default declares the same for every element that receives it: its value, however long,
  // is checked and interned for the first one only.
  if (!d->namespaceKnown) {
    this->Charge(d->value.size(), tagStart_);
    const NamespaceDeclaration n = CheckNamespace(a.name.name, prefix, d->value);
    d->namespaceBinds = n.binds;
    d->namespaceValue = n.value;
    d->namespaceKnown = true;
  }
  if (d->namespaceBinds) declare(static_cast<typename Namespaces<Unit>::Value>(d->namespaceValue));
}

template <class Unit>
typename DocumentParser<Unit>::NamespaceDeclaration DocumentParser<Unit>::CheckNamespace(View name, View prefix,
                                                                                       View value) {
  // The two reserved names are ASCII, so they compare unit by unit in either form.
  const auto is = [&](std::u16string_view reserved) {
    return value.size() == reserved.size() && std::equal(value.begin(), value.end(), reserved.begin(),
                                                         [](Unit u, char16_t r) { return unsigned(u) == r; });
  };
  const auto fail = [&] { Fail(ErrorCode::ReservedPrefix, tagStart_, S::ToUtf16(name)); };
  if (IsAscii(prefix, "xmlns")) fail();
  if (IsAscii(prefix, "xml")) {
    if (!is(kXmlNamespace)) fail();
    return NamespaceDeclaration{false, nullptr};
  }
  if (is(kXmlNamespace) || is(kXmlnsNamespace)) fail();
  if (!prefix.empty() && value.empty()) Fail(ErrorCode::EmptyPrefixBinding, tagStart_, S::ToUtf16(name));
  return NamespaceDeclaration{true, namespaces_.Make(value)};
}

template <class Unit>
void DocumentParser<Unit>::ResolveAttributes() {
  expanded_.clear();
  for (const Attribute& a : attributes_) {
    if (a.declaration) continue;
    const uint32_t colon = QualifiedNameColon(a.name);
    if (colon == kNoColon) continue;
    const View prefix = a.name.name.substr(0, colon);
    const typename Namespaces<Unit>::Value ns = namespaces_.Lookup(prefix);
    if (ns == nullptr) Fail(ErrorCode::UndeclaredPrefix, tagStart_, S::ToUtf16(prefix));
    expanded_.push_back(Expanded{ns, a.name.name.substr(colon + 1), &a});
  }
  const size_t count = expanded_.size();
  if (count < 2) return;
  // Two attributes with the same local name and namespace, written with different prefixes.
  if (count <= kPairwiseLimit) {
    for (size_t i = 1; i < count; ++i)
      for (size_t j = 0; j < i; ++j)
        if (expanded_[j].local == expanded_[i].local && expanded_[j].ns->SameName(*expanded_[i].ns))
          Fail(ErrorCode::DuplicateExpandedAttribute, tagStart_, S::ToUtf16(expanded_[i].attribute->name.name));
    return;
  }
  // Namespace names compare by their hash first.
  FlatIndex seen;
  seen.Reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const Expanded& e = expanded_[i];
    const auto same = [&](uint32_t j) { return expanded_[j].local == e.local && expanded_[j].ns->SameName(*e.ns); };
    const uint64_t h = KeyedHash()(e.local) ^ (e.ns->hash * hashing::kOdd);
    if (seen.FindOrAdd(h, i, same) != FlatIndex::kNone)
      Fail(ErrorCode::DuplicateExpandedAttribute, tagStart_, S::ToUtf16(e.attribute->name.name));
  }
}

template <class Unit>
void DocumentParser<Unit>::EndTag() {
  const Unit* start = this->p;
  const Unit* nb = start + 2;
  // Mostly the tag names the open element: then the name needs no scanning of its own.
  bool namesOpen = false;
  const Unit* ne = nullptr;
  if (!frames_.empty()) {
    const View openName = frames_.back().name;
    ne = nb + openName.size();
    namesOpen = size_t(this->end - nb) > openName.size() && NameEndsAt(ne) &&
                SameBytes(nb, openName.data(), openName.size() * sizeof(Unit));
  }
  if (!namesOpen) ne = this->ScanName(nb);
  const View name(nb, size_t(ne - nb));
  const Unit* q = SkipSpace(ne);
  if (At(q) != '>') FailAt(q, ErrorCode::BadEndTag);
  if (frames_.empty()) Fail(ErrorCode::EndTagWithoutStart, start, S::ToUtf16(name));
  const Frame& f = frames_.back();
  if (!namesOpen && f.name != name) {
    Fail(ErrorCode::EndTagMismatch, start,
         u"\"" + S::ToUtf16(name) + u"\", expected \"" + S::ToUtf16(f.name) + u"\"");
  }
  if (frames_.size() <= this->OpenElementsAtEntityStart()) Fail(ErrorCode::EntityNotBalanced, start);
  namespaces_.Restore(f.bindings);
  tail_ = f.afterTail;
  frames_.pop_back();
  this->p = q + 1;
}

template <class Unit>
void DocumentParser<Unit>::Reference() {
  const Unit* start = this->p;
  if (At(start + 1) == '#') {
    const Unit* q = start;
    const char32_t c = this->ScanCharRef(q);
    this->p = q;
    AppendChar(c);
    return;
  }
  const Unit* q = start;
  if (const char32_t c = PredefinedAt(q)) {
    this->p = q;
    AppendChar(c);
    return;
  }
  const Unit* ne = this->ScanReferenceName(start);
  const View name(start + 1, size_t(ne - start - 1));
  this->p = ne + 1;
  Entity<Unit>* e = this->dtd.FindGeneral(name);
  if (e == nullptr) {
    if (this->dtd.EntitiesMustBeDeclared()) Fail(ErrorCode::UndeclaredEntity, start, S::ToUtf16(name));
    return;  // declared where it is not read: skipped
  }
  if (e->unparsed) Fail(ErrorCode::UnparsedEntityReference, start, S::ToUtf16(name));
  if (e->external) return;  // external entities are never read
  this->PushEntity(e, start, frames_.size());
}

template <class Unit>
char32_t DocumentParser<Unit>::PredefinedAt(const Unit*& q) {
  // q is at '&'; every buffer ends with a zero unit, so a mismatch stops the reading in time.
  char32_t c = 0;
  size_t length = 0;
  switch (At(q + 1)) {
    case 'a':
      if (Match(q + 2, "mp;")) c = '&', length = 5;
      else if (Match(q + 2, "pos;")) c = '\'', length = 6;
      break;
    case 'l':
      if (Match(q + 2, "t;")) c = '<', length = 4;
      break;
    case 'g':
      if (Match(q + 2, "t;")) c = '>', length = 4;
      break;
    case 'q':
      if (Match(q + 2, "uot;")) c = '"', length = 6;
      break;
    default:
      break;
  }
  q += length;
  return c;
}

template <class Unit>
void DocumentParser<Unit>::EndEntity() {
  if (frames_.size() != this->OpenElementsAtEntityStart())
    Fail(ErrorCode::EntityNotBalanced, this->p, S::ToUtf16(this->entity->name));
  this->PopEntity();
}

template <class Unit>
Unit* DocumentParser<Unit>::CopyNormalized(Unit* out, const Unit* b, const Unit* e) {
  for (const Unit* q = b; q < e;) {
    const Unit* cr = FindCarriageReturn(q, e);
    std::memcpy(out, q, size_t(cr - q) * sizeof(Unit));
    out += cr - q;
    if (cr == e) break;
    *out++ = Unit('\n');
    q = cr + 1;
    if (q < e && *q == Unit('\n')) ++q;
  }
  return out;
}

template <class Unit>
const Unit* DocumentParser<Unit>::Store(const Span& span, size_t* size) {
  if (!span.carriageReturn || this->entity != nullptr) {
    *size = size_t(span.end - span.begin);
    return span.begin;
  }
  Unit* limit;
  Unit* begin = this->arena.template BeginRun<Unit>(size_t(span.end - span.begin), &limit);
  Unit* const last = CopyNormalized(begin, span.begin, span.end);
  this->arena.EndRun(last);
  *size = size_t(last - begin);
  return begin;
}

template <class Unit>
void DocumentParser<Unit>::Character(NodeType type, size_t markupLength) {
  const Unit* q = this->p + markupLength;
  const Span span = type == NodeType::Comment ? this->ScanComment(q) : this->ScanCData(q);
  this->p = q;
  size_t size;
  const Unit* data = Store(span, &size);
  Link(DomBuilder::Character(this->arena, type, data, size));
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
void DocumentParser<Unit>::AppendRun(const Unit* b, const Unit* e, bool cr) {
  if (pending_ == Pending::None && (!cr || this->entity != nullptr)) {
    pending_ = Pending::View;
    viewBegin_ = b;
    viewEnd_ = e;
    return;
  }
  ToRun(size_t(e - b));
  if (cr && this->entity == nullptr) {
    runEnd_ = CopyNormalized(runEnd_, b, e);
  } else {
    std::memcpy(runEnd_, b, size_t(e - b) * sizeof(Unit));
    runEnd_ += e - b;
  }
}

template <class Unit>
void DocumentParser<Unit>::AppendChar(char32_t c) {
  ToRun(4);
  runEnd_ = Utf<Unit>::Put(runEnd_, c);
}

template <class Unit>
void DocumentParser<Unit>::ToRun(size_t more) {
  if (pending_ == Pending::Run) {
    if (size_t(runLimit_ - runEnd_) < more) this->arena.MoveRun(run_, runEnd_, more, &runLimit_);
    return;
  }
  const size_t viewed = pending_ == Pending::View ? size_t(viewEnd_ - viewBegin_) : 0;
  // Room for the text so far and what comes, and some more: a text seldom grows far.
  run_ = this->arena.template BeginRun<Unit>(2 * (viewed + more) + 64, &runLimit_);
  if (viewed != 0) std::memcpy(run_, viewBegin_, viewed * sizeof(Unit));
  runEnd_ = run_ + viewed;
  pending_ = Pending::Run;
}

template <class Unit>
void DocumentParser<Unit>::FlushText() {
  if (pending_ == Pending::None) return;
  const Unit* data;
  size_t size;
  if (pending_ == Pending::View) {
    data = viewBegin_;
    size = size_t(viewEnd_ - viewBegin_);
  } else {
    this->arena.EndRun(runEnd_);
    data = run_;
    size = size_t(runEnd_ - run_);
  }
  pending_ = Pending::None;
  Link(DomBuilder::Character(this->arena, NodeType::Text, data, size));
}

template class DocumentParser<char>;
template class DocumentParser<char16_t>;

}  // namespace xml::detail
