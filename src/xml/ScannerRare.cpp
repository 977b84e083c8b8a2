// The scanner's rarely taken paths, built for size (CMakeLists.txt): errors, literals of the
// DTD, processing instructions, entities and the references to them in attribute values, and
// the normalization of attribute values.
#include <algorithm>

#include "xml/InlineStack.h"
#include "xml/Scanner.h"

namespace xml::detail {

// Throws Failure with an offset counted in code units from docBegin, so the position has to lie
// within the document. One outside it is replaced by the outermost open reference, or by anchor_
// when no entity is pushed, and at last by docBegin.
template <class Unit>
void Scanner<Unit>::Fail(ErrorCode code, const Unit* at, std::u16string detail) const {
  const Unit* pos = at;
  if (!(at >= docBegin && at <= docEnd)) pos = !outer.empty() ? outer.front().reference : anchor_;
  if (!(pos >= docBegin && pos <= docEnd)) pos = docBegin;
  throw Failure{code, size_t(pos - docBegin), std::move(detail)};
}

// Never returns: code is thrown only when the unit at q fits none of the more specific errors. A
// zero unit means the end of input only at end itself; elsewhere it is an invalid character.
template <class Unit>
void Scanner<Unit>::FailAt(const Unit* q, ErrorCode code) const {
  const unsigned c = At(q);
  if (c == 0 && q == end) Fail(ErrorCode::UnexpectedEnd, q);
  if (c == '%' && inDeclaration) Fail(ErrorCode::ParameterEntityInDeclaration, q);
  if (c >= 0x80) {
    // Decode advances its argument, so it gets a copy and the error still points at q.
    const Unit* t = q;
    const char32_t d = Traits::Decode(t);
    if (d == kBadChar) Fail(ErrorCode::InvalidBytes, q);
    if (!IsXmlChar(d)) Fail(ErrorCode::InvalidChar, q);
  } else if (!IsXmlChar(c)) {
    Fail(ErrorCode::InvalidChar, q);
  }
  Fail(code, q);
}

// Unlike a name, the token may begin with any name character, so "12-a" passes whole. The zero
// unit that ends the buffer has no class, which stops the loop.
template <class Unit>
const Unit* Scanner<Unit>::ScanNmtoken(const Unit* q) const {
  const Unit* s = q;
  for (;;) {
    const unsigned c = At(q);
    if (c < 0x80) {
      if (!(kAscii.v[c] & kClassName)) break;
      ++q;
      continue;
    }
    const Unit* t = q;
    if (!IsNameChar(DecodeChar(t))) break;
    q = t;
  }
  if (q == s) FailAt(q, ErrorCode::NameExpected);
  return q;
}

template <class Unit>
typename Scanner<Unit>::Span Scanner<Unit>::ScanProcessingInstruction(const Unit*& q,
                                                                     const Unit** targetEnd) const {
  const Unit* t = q;
  const Unit* te = ScanName(q);
  // Setting bit 0x20 folds ASCII case, so "xml" in any mix of cases is refused as a target. The
  // exact "xml" is reported at the "<?", two units back; "XML" is a bad instruction. The length
  // test lets "xml-stylesheet" through.
  if (te - t == 3 && (At(t) | 0x20) == 'x' && (At(t + 1) | 0x20) == 'm' && (At(t + 2) | 0x20) == 'l') {
    if (Match(t, "xml")) Fail(ErrorCode::MisplacedXmlDeclaration, t - 2);
    FailWith(ErrorCode::BadProcessingInstruction, t, View(t, size_t(te - t)));
  }
  if (HasColon(t, te)) FailWith(ErrorCode::ColonInName, t, View(t, size_t(te - t)));
  *targetEnd = te;
  q = te;
  if (At(q) == '?' && At(q + 1) == '>') {
    q += 2;
    return Span{te, te, false};
  }
  // Only "?>" may follow the target directly; data needs white space before it, which is not part
  // of the returned span.
  if (!IsSpaceAt(q)) FailAt(q, ErrorCode::BadProcessingInstruction);
  q = SkipSpace(q);
  return ScanData<'?', '>'>(q, ErrorCode::BadProcessingInstruction);
}

// Expects q on the opening quote and leaves it after the matching one. The other kind of quote is
// ordinary content, and '&' or '%' has no special meaning here.
template <class Unit>
void Scanner<Unit>::ScanSystemLiteral(const Unit*& q) const {
  const unsigned quote = At(q);
  if (quote != '"' && quote != '\'') FailAt(q, ErrorCode::QuoteExpected);
  for (++q;;) {
    const unsigned c = At(q);
    if (c == quote) break;
    if (c >= 0x80) DecodeChar(q);
    else if (IsXmlChar(c) && c != 0) ++q;
    else FailAt(q, ErrorCode::BadDeclaration);
  }
  ++q;
}

template <class Unit>
void Scanner<Unit>::ScanPubidLiteral(const Unit*& q) const {
  const unsigned quote = At(q);
  if (quote != '"' && quote != '\'') FailAt(q, ErrorCode::QuoteExpected);
  for (++q;; ++q) {
    const unsigned c = At(q);
    // The delimiter is tested first because an apostrophe is itself a PubidChar: it closes a
    // literal opened by one, but is content between double quotes.
    if (c == quote) break;
    if (!IsPubidChar(c)) FailAt(q, ErrorCode::BadDeclaration);
  }
  ++q;
}

// Gives 0 for any other name, which no reference can mean since zero is not an XML character.
template <class Unit>
char32_t PredefinedEntity(std::basic_string_view<Unit> name) {
  using S = Scanner<Unit>;
  switch (name.size()) {
    case 2:
      if (S::Match(name.data(), "lt")) return '<';
      if (S::Match(name.data(), "gt")) return '>';
      break;
    case 3:
      if (S::Match(name.data(), "amp")) return '&';
      break;
    case 4:
      if (S::Match(name.data(), "apos")) return '\'';
      if (S::Match(name.data(), "quot")) return '"';
      break;
    default:
      break;
  }
  return 0;
}

// Reads the reference at q and moves q past its semicolon: for "&amp;" the name is the three units
// after '&' and q advances by five. There are three outcomes: a predefined character in *c with
// null returned, an entity to expand, or null with *c zero for a tolerated undeclared entity.
// Predefined names are settled before the DTD is asked.
template <class Unit>
Entity<Unit>* Scanner<Unit>::AttributeReference(const Unit*& q, char32_t* c) {
  const Unit* s = q;
  const Unit* ne = ScanReferenceName(q);
  const View name(q + 1, size_t(ne - q - 1));
  q = ne + 1;
  *c = PredefinedEntity(name);
  if (*c != 0) return nullptr;
  Entity<Unit>* e = dtd.FindGeneral(name);
  if (e == nullptr) {
    if (dtd.EntitiesMustBeDeclared()) FailWith(ErrorCode::UndeclaredEntity, s, name);
    return nullptr;
  }
  if (e->unparsed) FailWith(ErrorCode::UnparsedEntityReference, s, name);
  if (e->external) FailWith(ErrorCode::ExternalEntityInAttribute, s, name);
  return e;
}

// Walks the entity's value and those it refers to, depth first on an explicit stack. The open flag
// marks entities on the current path, so meeting an open one means a cycle. attributeChecked is
// set only once everything below has passed, and spares later references the walk.
template <class Unit>
void Scanner<Unit>::CheckEntityInAttribute(Entity<Unit>* e, const Unit* at) {
  if (e->attributeChecked) return;
  if (e->open) FailWith(ErrorCode::RecursiveEntity, at, e->name);
  anchor_ = at;
  checkStack_.clear();
  checkStack_.emplace_back(e, e->value);
  e->open = true;
  while (!checkStack_.empty()) {
    Entity<Unit>* ent = checkStack_.back().first;
    const Unit* q = checkStack_.back().second;
    const Unit* entEnd = ent->value + ent->size;
    // The cursor alone cannot tell a descent from a finished value: in "&b;" it already stands at
    // entEnd when the walk enters b.
    bool descended = false;
    while (q != entEnd) {
      const unsigned c = At(q);
      if (c == '<') FailWith(ErrorCode::LessThanInAttribute, q, ent->name);
      if (c != '&') {
        ++q;
        continue;
      }
      if (At(q + 1) == '#') {
        ScanCharRef(q);
        continue;
      }
      char32_t predefined;
      Entity<Unit>* inner = AttributeReference(q, &predefined);
      if (inner == nullptr || inner->attributeChecked) continue;
      if (inner->open) FailWith(ErrorCode::RecursiveEntity, q, inner->name);
      if (checkStack_.size() >= options.maxEntityDepth) Fail(ErrorCode::EntityDepthExceeded, q);
      // Saved before the push, while back() is still the outer entity; q is already past the
      // reference, so the walk resumes after it.
      checkStack_.back().second = q;
      inner->open = true;
      checkStack_.emplace_back(inner, inner->value);
      descended = true;
      break;
    }
    if (!descended) {
      ent->attributeChecked = true;
      ent->open = false;
      checkStack_.pop_back();
    }
  }
}

// Appends the normalized value of [b, e) to out, leaving what out already holds alone. Each frame
// is a stretch of text still to be read: the literal at the bottom, then the entities being
// expanded.
template <class Unit>
void Scanner<Unit>::BuildAttributeValue(const Unit* b, const Unit* e, bool cdata, Str& out) {
  struct Frame {
    const Unit* q;
    const Unit* end;
    Entity<Unit>* entity;
  };
  const size_t start = out.size();
  const bool normalizeLines = entity == nullptr;
  InlineStack<Frame, 4> frames;
  frames.push_back(Frame{b, e, nullptr});
  anchor_ = b;
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.q == f.end) {
      if (f.entity) f.entity->open = false;
      frames.pop_back();
      continue;
    }
    const unsigned c = At(f.q);
    if (c == '&') {
      if (At(f.q + 1) == '#') {
        // Appended directly, so "&#10;" stays a line feed while a literal one becomes a space.
        Traits::Append(out, ScanCharRef(f.q));
        continue;
      }
      const Unit* s = f.q;
      char32_t predefined;
      Entity<Unit>* ent = AttributeReference(f.q, &predefined);
      if (predefined != 0) Traits::Append(out, predefined);
      if (ent == nullptr) continue;
      if (ent->open) FailWith(ErrorCode::RecursiveEntity, s, ent->name);
      // The literal takes the bottom frame, hence > and not >=: with a limit of 2, three frames
      // are already the literal and two open entities.
      if (frames.size() > options.maxEntityDepth) Fail(ErrorCode::EntityDepthExceeded, s);
      Charge(ent->size, s);
      ent->open = true;
      // The push may move the frames, so f must not be used after it.
      frames.push_back(Frame{ent->value, ent->value + ent->size, ent});
      continue;
    }
    if (c == '\r') {
      out.push_back(Unit(' '));
      ++f.q;
      // CR LF gives one space only in text read straight from the document; within an entity's
      // value each of the two gives its own.
      if (normalizeLines && f.entity == nullptr && At(f.q) == '\n') ++f.q;
    } else if (c == '\n' || c == '\t') {
      out.push_back(Unit(' '));
      ++f.q;
    } else {
      out.push_back(*f.q++);
    }
  }
  if (!cdata) {
    // Tokenized types: no leading or trailing spaces, single spaces between tokens.
    size_t w = start;
    // Starting as if after a space drops the leading ones, and a run keeps only its first, so at
    // most one trailing space is left to cut: "  a  b " becomes "a b". w never passes r, which
    // makes the rewrite in place possible.
    bool space = true;
    for (size_t r = start; r < out.size(); ++r) {
      if (out[r] == Unit(' ')) {
        if (!space) out[w++] = Unit(' ');
        space = true;
      } else {
        out[w++] = out[r];
        space = false;
      }
    }
    if (w > start && out[w - 1] == Unit(' ')) --w;
    out.resize(w);
  }
}

// carriageReturn tells whether the stretch holds a CR; without one, or inside an entity, the text
// is copied unchanged.
template <class Unit>
void Scanner<Unit>::AppendText(Str& out, const Unit* b, const Unit* e, bool carriageReturn) const {
  if (!carriageReturn || entity != nullptr) {
    out.append(b, e);
    return;
  }
  // Copies the stretches between carriage returns whole: CR LF and a lone CR give LF.
  for (const Unit* q = b; q < e;) {
    const Unit* cr = std::char_traits<Unit>::find(q, size_t(e - q), Unit('\r'));
    if (cr == nullptr) {
      out.append(q, e);
      return;
    }
    out.append(q, cr);
    out.push_back(Unit('\n'));
    q = cr + 1;
    if (q < e && *q == Unit('\n')) ++q;
  }
}

template <class Unit>
std::u16string Scanner<Unit>::ToUtf16(View v) {
  std::u16string out;
  if constexpr (Traits::kUtf16) out.assign(v);
  else AppendUtf16(out, v);
  return out;
}

// Draws on one allowance shared by content and attribute values. PopEntity returns nothing to it,
// so repeated references add up even when nesting is shallow. Comparing before subtracting keeps
// the unsigned count from wrapping.
template <class Unit>
void Scanner<Unit>::Charge(size_t units, const Unit* at) {
  if (units > expansionLeft_) Fail(ErrorCode::EntityLimitExceeded, at);
  expansionLeft_ -= units;
}

// Switches the scanner to the entity's value and saves the current source in outer. p must already
// be past the reference, because PopEntity resumes exactly there. The checks come before the
// switch, so a failure leaves the source as it was.
template <class Unit>
void Scanner<Unit>::PushEntity(Entity<Unit>* e, const Unit* reference, size_t openElements) {
  if (e->open) FailWith(ErrorCode::RecursiveEntity, reference, e->name);
  if (outer.size() >= options.maxEntityDepth) Fail(ErrorCode::EntityDepthExceeded, reference);
  Charge(e->size, reference);
  outer.push_back(Source<Unit>{p, end, reference, entity, openElements});
  e->open = true;
  entity = e;
  p = e->value;
  end = e->value + e->size;
}

// Needs an open entity. Its flag is cleared before entity is overwritten, and the source is copied
// because pop_back destroys the element.
template <class Unit>
void Scanner<Unit>::PopEntity() {
  entity->open = false;
  const Source<Unit> s = outer.back();
  outer.pop_back();
  p = s.cursor;
  end = s.end;
  entity = s.entity;
}

template <class Unit>
void Scanner<Unit>::FailWith(ErrorCode code, const Unit* at, View detail) const {
  Fail(code, at, ToUtf16(detail));
}

// Both forms of code units.
#define QUENLITH_INSTANTIATE(Unit) \
  template void Scanner<Unit>::Fail(ErrorCode code, const Unit* at, std::u16string detail) const; \
  template void Scanner<Unit>::FailAt(const Unit* q, ErrorCode code) const; \
  template const Unit* Scanner<Unit>::ScanNmtoken(const Unit* q) const; \
  template Scanner<Unit>::Span Scanner<Unit>::ScanProcessingInstruction(const Unit*& q, const Unit** targetEnd) const; \
  template void Scanner<Unit>::ScanSystemLiteral(const Unit*& q) const; \
  template void Scanner<Unit>::ScanPubidLiteral(const Unit*& q) const; \
  template Entity<Unit>* Scanner<Unit>::AttributeReference(const Unit*& q, char32_t* c); \
  template void Scanner<Unit>::CheckEntityInAttribute(Entity<Unit>* e, const Unit* at); \
  template void Scanner<Unit>::BuildAttributeValue(const Unit* b, const Unit* e, bool cdata, Str& out); \
  template void Scanner<Unit>::AppendText(Str& out, const Unit* b, const Unit* e, bool carriageReturn) const; \
  template std::u16string Scanner<Unit>::ToUtf16(View v); \
  template void Scanner<Unit>::Charge(size_t units, const Unit* at); \
  template void Scanner<Unit>::PushEntity(Entity<Unit>* e, const Unit* reference, size_t openElements); \
  template void Scanner<Unit>::PopEntity(); \
  template void Scanner<Unit>::FailWith(ErrorCode code, const Unit* at, View detail) const; \
  template char32_t PredefinedEntity<Unit>(std::basic_string_view<Unit>);
// The members are defined here and not in the header, so other sources can link only to what the
// macro instantiates; a new member used elsewhere needs its own entry there.
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
