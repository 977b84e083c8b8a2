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


template <class Unit>
void DocumentParser<Unit>::Run() {
  if (Match(this->p, "<?xml") && this->IsSpaceAt(this->p + 5)) {
    // The usual form, found before the parse, whose name stands for the encoding the bytes are
    // read in (or which names none), needs no more look.
    if (encoding_.usualLength != 0 && (encoding_.name.empty() || encoding_.named == encoding_.actual))
      this->p += encoding_.usualLength;
    else
      XmlDeclaration();
  }
  Content();
  if (!frames_.empty()) FailWith(ErrorCode::UnclosedElement, this->p, frames_.back().name->Name());
  if (!DomBuilder::HasRoot(document_) && this->options.requireRootElement)
    Fail(ErrorCode::NoRootElement, this->p);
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
    // Markup after the indentation needs no look at its class.
    while (c != '<' && (ClassOf(c) & kClassSpace)) {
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
        if (c == '<' || c == '&') break;  // where the scan mostly stops
        if (ClassOf(c) & kClassText) {
          ++q;
          continue;
        }
        if (c == '\r') {
          cr = true;
          ++q;
        } else if (c == ']') {
          if (At(q + 1) == ']' && At(q + 2) == '>') Fail(ErrorCode::CDataEndInText, q);
          ++q;
        } else if (c >= 0x80) {
          // Through a copy: the cursor, never passed by reference, can stay in a register.
          const Unit* t = q;
          this->DecodeChar(t);
          q = t;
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
      if constexpr (sizeof(Unit) == 2) e = SkipPlainNameUnits(e, this->end);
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
const Unit* DocumentParser<Unit>::Attributes(const Unit* q, bool* empty) {
  for (;;) {
    const Unit* before = q;
    q = SkipSpace(q);
    const unsigned c = At(q);
    if (c == '>') {
      ++q;
      *empty = false;
      break;
    }
    if (c == '/') {
      if (At(q + 1) != '>') FailAt(q + 1, ErrorCode::BadStartTag);
      q += 2;
      *empty = true;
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
    bool plain;
    const Unit* ve = this->ScanAttributeValue(vb, quote, &plain);
    q = ve + 1;
    Attribute& a = attributes_.Push();
    a.nameAt = uint32_t(name.name.data() - tagStart_);
    a.nameSize = uint32_t(name.name.size());
    a.colon = name.firstColon;
    a.payload.literal = {uint32_t(vb - tagStart_), uint32_t(ve - vb)};
    a.flags = uint8_t(kCdata | (name.lastColon != name.firstColon ? kManyColons : 0) | (plain ? kPlain : 0));
  }
  return q;
}

template <class Unit>
void DocumentParser<Unit>::StartTag() {
  tagStart_ = this->p;
  const Unit* q = this->p + 1;
  // Mostly the name is the one that followed the previous sibling (or the parent) last time:
  // then it needs no scanning of its own.
  Name qname;
  Entry* guess = nullptr;
  if (!frames_.empty()) {
    const Frame& parent = frames_.back();
    guess = parent.lastChild != nullptr ? parent.lastChild->next : parent.name->child;
  }
  if (guess != nullptr && NameTable<Unit>::StandsAt(guess, q, this->end)) {
    qname = Name{guess->Name(), guess->firstColon, guess->lastColon};
    q += guess->size;
  } else {
    guess = nullptr;
    qname = ScanQualifiedName(q);
  }
  attributes_.clear();
  // Mostly the tag ends right after its name.
  bool empty = false;
  if (At(q) == '>') ++q;
  else q = Attributes(q, &empty);
  this->p = q;
  OpenElement(qname, guess, empty);
}

template <class Unit>
typename DocumentParser<Unit>::Value DocumentParser<Unit>::DeclareAndResolve(const Name& qname, size_t mark) {
  const size_t specified = attributes_.size();
  if (this->dtd.HasAttributeLists()) AddDefaults(qname.name, specified);
  // Past the pairwise limit, declarations find a prefix declared twice as they bind it.
  const bool many = attributes_.size() > kPairwiseLimit;
  twiceDeclared_ = std::string::npos;
  bool prefixed = false;
  if (many) {
    prefixed = DeclareAmongMany(mark);
  } else {
    for (Attribute& a : attributes_) {
      // Only a name that begins with "xmlns" can declare a namespace.
      if (NameOf(a)[0] != Unit('x')) prefixed |= a.colon != kNoColon;
      else prefixed |= Declares(a, 0, mark, false);
    }
  }
  // Among many attributes, a prefixed name that repeats is found with the expanded names
  // (it repeats one of them), and the full check is made only when a later check fails, so
  // that a repetition is still reported first.
  const bool deferred = many && prefixed;
  if (specified > 1) CheckUniqueNames(!deferred);

  Value bound;
  try {
    const uint32_t colon = QualifiedNameColon(qname.name, qname.firstColon, qname.lastColon != qname.firstColon);
    if (colon == kNoColon) {
      bound = namespaces_.Default();
    } else {
      const View prefix = qname.name.substr(0, colon);
      if (S::IsAscii(prefix, "xmlns")) FailWith(ErrorCode::ReservedPrefix, tagStart_, qname.name);
      bound = namespaces_.Lookup(prefix);
      if (bound == nullptr) FailWith(ErrorCode::UndeclaredPrefix, tagStart_, prefix);
    }
    if (prefixed) ResolveAttributes();
  } catch (const Failure&) {
    if (deferred) CheckUniqueNames(true);
    throw;
  }
  return bound;
}

template <class Unit>
void DocumentParser<Unit>::OpenElement(const Name& qname, Entry* predicted, bool empty) {
  const size_t mark = namespaces_.Mark();
  defaults_ = nullptr;
  // Mostly a tag has no attributes and its name no prefix: it is in the default namespace.
  const Value bound = attributes_.empty() && qname.firstColon == kNoColon && !this->dtd.HasAttributeLists()
                          ? namespaces_.Default()
                          : DeclareAndResolve(qname, mark);
  Entry* const entry = ElementEntry(qname, predicted, bound);

  Element* element = DomBuilder::NewElement(this->arena, entry->record);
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
  f.afterTail = tail_;
  f.name = entry;
  f.lastChild = nullptr;
  f.bindings = uint32_t(mark);
  tail_ = DomBuilder::ChildSlot(element);
}

template <class Unit>
bool DocumentParser<Unit>::Declares(Attribute& a, size_t index, size_t mark, bool checked, uint64_t fastHash) {
  const View n = NameOf(a);
  if (n[0] == Unit('x') && n.size() >= 5 && Match(n.data(), "xmlns")) {
    if (n.size() == 5) {
      a.flags |= kDeclaration;
      DeclareNamespace(a, index, View(), mark, checked, 0);
      return false;
    }
    if (n[5] == Unit(':')) {
      QualifiedNameColon(n, a.colon, a.flags & kManyColons);
      a.flags |= kDeclaration;
      DeclareNamespace(a, index, n.substr(6), mark, checked, fastHash);
      return false;
    }
  }
  return a.colon != kNoColon;
}

template <class Unit>
typename DocumentParser<Unit>::Entry* DocumentParser<Unit>::ElementEntry(const Name& qname, Entry* predicted,
                                                                          Value bound) {
  // The predicted name stands in the tag; it is the element's own when the namespace agrees.
  const std::u16string_view* ns = namespaces_.Interned(bound);
  if (predicted != nullptr && predicted->ns == ns) {
    frames_.back().lastChild = predicted;
    return predicted;
  }
  Entry* entry = names_.Find(qname.name, ns, this->arena, qname.firstColon, qname.lastColon);
  if (!frames_.empty()) {
    Frame& parent = frames_.back();
    (parent.lastChild != nullptr ? parent.lastChild->next : parent.name->child) = entry;
    parent.lastChild = entry;
  }
  return entry;
}

template <class Unit>
void DocumentParser<Unit>::CheckUniqueNames(bool all) {
  const size_t n = attributes_.size();
  if (n > kPairwiseLimit) {
    CheckUniqueNamesAmongMany(all);
    return;
  }
  for (size_t i = 1; i < n; ++i) {
    const View name = NameOf(attributes_[i]);
    for (size_t j = 0; j < i; ++j)
      if (NameOf(attributes_[j]) == name) FailWith(ErrorCode::DuplicateAttribute, tagStart_, name);
  }
}

template <class Unit>
void DocumentParser<Unit>::DeclareNamespace(Attribute& a, size_t index, View prefix, size_t mark, bool checked,
                                            uint64_t fastHash) {
  const auto declare = [&](Value value) {
    if (checked) BindChecked(a, index, prefix, value, mark, fastHash);
    else namespaces_.Declare(prefix, value);
  };
  if (!(a.flags & kDefaulted)) {
    // A literal without references and without white space other than spaces (in a CDATA
    // value) is its own normalized value.
    View value = ValueOf(a);
    const bool cdata = a.flags & kCdata;
    bool plain = a.flags & kPlain;
    if (plain && !cdata)
      for (const Unit u : value) plain &= u != Unit(' ');
    if (!plain) {
      value_.clear();
      this->BuildAttributeValue(value.data(), value.data() + value.size(), cdata, value_);
      value = value_;
    }
    const NamespaceDeclaration n = CheckNamespace(NameOf(a), prefix, value, !plain);
    if (n.binds) declare(n.value);
    return;
  }
  // A default declares the same for every element that receives it: its value, however long,
  // is checked and interned for the first one only.
  AttributeDefault<Unit>& d = (*const_cast<std::vector<AttributeDefault<Unit>>*>(defaults_))[a.nameAt];
  if (!d.namespaceKnown) {
    this->Charge(d.value.size(), tagStart_);
    const NamespaceDeclaration n = CheckNamespace(d.name, prefix, d.value, false);
    d.namespaceBinds = n.binds;
    d.namespaceValue = n.value;
    d.namespaceKnown = true;
  }
  if (d.namespaceBinds) declare(static_cast<Value>(d.namespaceValue));
}

template <class Unit>
void DocumentParser<Unit>::BindChecked(Attribute& a, size_t index, View prefix, Value value, size_t mark,
                                       uint64_t fastHash) {
  a.flags |= kBound;
  if (!namespaces_.DeclareChecked(prefix, value, mark, fastHash) && twiceDeclared_ == std::string::npos)
    twiceDeclared_ = index;
}

template <class Unit>
typename DocumentParser<Unit>::NamespaceDeclaration DocumentParser<Unit>::CheckNamespace(View name, View prefix,
                                                                                       View value, bool copy) {
  // The two reserved names are ASCII, so they compare unit by unit in either form.
  const auto is = [&](std::u16string_view reserved) {
    return value.size() == reserved.size() && std::equal(value.begin(), value.end(), reserved.begin(),
                                                         [](Unit u, char16_t r) { return unsigned(u) == r; });
  };
  const auto fail = [&] { FailWith(ErrorCode::ReservedPrefix, tagStart_, name); };
  if (S::IsAscii(prefix, "xmlns")) fail();
  if (S::IsAscii(prefix, "xml")) {
    if (!is(kXmlNamespace)) fail();
    return NamespaceDeclaration{false, nullptr};
  }
  if (is(kXmlNamespace) || is(kXmlnsNamespace)) fail();
  if (!prefix.empty() && value.empty()) FailWith(ErrorCode::EmptyPrefixBinding, tagStart_, name);
  return NamespaceDeclaration{true, namespaces_.Make(value, copy)};
}

template <class Unit>
void DocumentParser<Unit>::ResolveAttributes() {
  if (attributes_.size() > kPairwiseLimit) {
    if (!expandedChecked_) ResolveAmongMany();
    return;
  }
  for (Attribute& a : attributes_) ResolveAttribute(a);
  // Two attributes with the same local name and namespace, written with different prefixes.
  const size_t n = attributes_.size();
  for (size_t i = 1; i < n; ++i) {
    const Attribute& a = attributes_[i];
    if (!(a.flags & kNamespaced)) continue;
    for (size_t j = 0; j < i; ++j)
      if ((attributes_[j].flags & kNamespaced) && SameExpanded(attributes_[j], a))
        FailWith(ErrorCode::DuplicateExpandedAttribute, tagStart_, NameOf(a));
  }
}

template <class Unit>
void DocumentParser<Unit>::ResolveAttribute(Attribute& a, uint64_t fastHash) {
  if (a.flags & (kDeclaration | kNamespaced)) return;
  const View name = NameOf(a);
  const uint32_t colon = QualifiedNameColon(name, a.colon, a.flags & kManyColons);
  if (colon == kNoColon) return;
  const View prefix = name.substr(0, colon);
  const Value ns = namespaces_.Lookup(prefix, fastHash);
  if (ns == nullptr) FailWith(ErrorCode::UndeclaredPrefix, tagStart_, prefix);
  a.payload.ns = ns;
  a.flags |= kNamespaced;
}

template <class Unit>
void DocumentParser<Unit>::EndTag() {
  // Mostly the tag names the open element, outside any entity, and '>' follows the name at once.
  if (!frames_.empty() && this->entity == nullptr) {
    const Frame& f = frames_.back();
    const Entry* open = f.name;
    const Unit* nb = this->p + 2;
    const Unit* ne = nb + open->size;
    if (size_t(this->end - nb) > open->size && At(ne) == '>' && SameBytes(nb, open->units, open->size * sizeof(Unit))) {
      namespaces_.Restore(f.bindings);
      tail_ = f.afterTail;
      frames_.pop_back();
      this->p = ne + 1;
      return;
    }
  }
  AnyEndTag();
}

template <class Unit>
void DocumentParser<Unit>::AnyEndTag() {
  const Unit* start = this->p;
  const Unit* nb = start + 2;
  // Mostly the tag names the open element: then the name needs no scanning of its own, and
  // mostly '>' follows it at once.
  bool namesOpen = false;
  const Unit* ne = nullptr;
  if (!frames_.empty()) {
    const Entry* open = frames_.back().name;
    ne = nb + open->size;
    namesOpen = size_t(this->end - nb) > open->size && (At(ne) == '>' || NameEndsAt(ne)) &&
                SameBytes(nb, open->units, open->size * sizeof(Unit));
  }
  if (!namesOpen) ne = this->ScanName(nb);
  const View name(nb, size_t(ne - nb));
  const Unit* q = At(ne) == '>' ? ne : SkipSpace(ne);
  if (At(q) != '>') FailAt(q, ErrorCode::BadEndTag);
  if (frames_.empty()) FailWith(ErrorCode::EndTagWithoutStart, start, name);
  const Frame& f = frames_.back();
  if (!namesOpen && f.name->Name() != name) FailMismatch(start, name);
  if (this->entity != nullptr && frames_.size() <= this->OpenElementsAtEntityStart())
    Fail(ErrorCode::EntityNotBalanced, start);
  namespaces_.Restore(f.bindings);
  tail_ = f.afterTail;
  frames_.pop_back();
  this->p = q + 1;
}

template <class Unit>
void DocumentParser<Unit>::Reference() {
  const Unit* q = this->p;
  char32_t c = PredefinedAt(q);
  if (c == 0) {
    if (At(q + 1) != '#') {
      EntityReference();
      return;
    }
    c = this->ScanCharRef(q);
  }
  this->p = q;
  AppendChar(c);
}

template <class Unit>
void DocumentParser<Unit>::EntityReference() {
  const Unit* start = this->p;
  const Unit* ne = this->ScanReferenceName(start);
  const View name(start + 1, size_t(ne - start - 1));
  this->p = ne + 1;
  Entity<Unit>* e = this->dtd.FindGeneral(name);
  if (e == nullptr) {
    if (this->dtd.EntitiesMustBeDeclared()) FailWith(ErrorCode::UndeclaredEntity, start, name);
    return;  // declared where it is not read: skipped
  }
  if (e->unparsed) FailWith(ErrorCode::UnparsedEntityReference, start, name);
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
    CopyBytes(runEnd_, b, size_t(e - b) * sizeof(Unit));
    runEnd_ += e - b;
  }
}

template <class Unit>
void DocumentParser<Unit>::ToRun(size_t more) {
  if (pending_ == Pending::Run) {
    if (size_t(runLimit_ - runEnd_) < more) this->arena.MoveRun(run_, runEnd_, more, &runLimit_);
    return;
  }
  const size_t viewed = pending_ == Pending::View ? size_t(viewEnd_ - viewBegin_) : 0;
  // Room for the text so far and what comes; the run may take the rest of the block as it grows.
  run_ = this->arena.template BeginRun<Unit>(viewed + more, &runLimit_);
  CopyBytes(run_, viewBegin_, viewed * sizeof(Unit));
  runEnd_ = run_ + viewed;
  pending_ = Pending::Run;
}

template <class Unit>
void DocumentParser<Unit>::LinkText() {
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

// Both forms of code units.
// The members that the parser's rare paths (DocumentParserRare.cpp) and Parse call; the others
// are made where they are used, which lets the compiler put them in place.
#define QUENLITH_INSTANTIATE(Unit) \
  template void DocumentParser<Unit>::Run(); \
  template bool DocumentParser<Unit>::Declares(Attribute& a, size_t index, size_t mark, bool checked, uint64_t fastHash); \
  template void DocumentParser<Unit>::ResolveAttribute(Attribute& a, uint64_t fastHash); \
  template void DocumentParser<Unit>::BindChecked(Attribute& a, size_t index, View prefix, Value value, size_t mark, \
                                                  uint64_t fastHash); \
  template const Unit* DocumentParser<Unit>::Store(const Span& span, size_t* size);
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
