/*
 * Reads the lexical pieces of XML in place: names, character references, data up to a terminator,
 * comments and attribute values. A scan walks a pointer over UTF-8 or UTF-16 units and gives back
 * positions in the source or a decoded character, while errors leave as exceptions. Units from
 * 0x80 up go through DecodeChar, which also refuses characters that XML forbids. The unit-by-unit
 * loops rely on the zero unit that ends the source to stop them.
 */
#include "xml/Scanner.h"

#include <algorithm>

#include "xml/ByteRuns.h"
#include "xml/InlineStack.h"

namespace xml::detail {

template <class Unit>
char32_t Scanner<Unit>::DecodeChar(const Unit*& q) const {
  // Decode moves q, so s keeps the character's start for the error position.
  const Unit* s = q;
  const char32_t c = Traits::Decode(q);
  if (c == kBadChar) Fail(ErrorCode::InvalidBytes, s);
  if (!IsXmlChar(c)) Fail(ErrorCode::InvalidChar, s);
  return c;
}

template <class Unit>
const Unit* Scanner<Unit>::ScanNameStart(const Unit* q) const {
  const unsigned u = At(q);
  if (u < 0x80) {
    if (!(kAscii.v[u] & kClassNameStart)) FailAt(q, ErrorCode::NameExpected);
    return q + 1;
  }
  const Unit* s = q;
  if (!IsNameStartChar(DecodeChar(q))) Fail(ErrorCode::NameExpected, s);
  return q;
}

template <class Unit>
const Unit* Scanner<Unit>::ScanNameRest(const Unit* q) const {
  for (;;) {
    const unsigned c = At(q);
    if (c < 0x80) {
      if (!(kAscii.v[c] & kClassName)) return q;
      ++q;
      continue;
    }
    // Decoding moves a copy, so a character that ends the name stays unread for the caller;
    // malformed bytes still fail here.
    const Unit* t = q;
    if (!IsNameChar(DecodeChar(t))) return q;
    q = t;
  }
}

template <class Unit>
char32_t Scanner<Unit>::ScanCharRef(const Unit*& q) const {
  const Unit* s = q;
  q += 2;
  uint32_t v = 0;
  bool any = false;
  if (At(q) == 'x') {
    for (++q;; ++q) {
      const unsigned c = At(q);
      unsigned d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      v = std::min<uint32_t>(v * 16 + d, 0x110000);
      any = true;
    }
  } else {
    for (;; ++q) {
      const unsigned c = At(q);
      if (c < '0' || c > '9') break;
      // The cap keeps long numbers from wrapping: &#4294967361; would come round to 65 and pass as
      // A, but its seventh digit gives 4294967, cut to 0x110000, and every later digit is cut to
      // that again, which the check after the loop refuses.
      v = std::min<uint32_t>(v * 10 + (c - '0'), 0x110000);
      any = true;
    }
  }
  // Without a digit, as in &#; or &#x;, v would still be 0, so any tells the two apart.
  if (!any || At(q) != ';') Fail(ErrorCode::BadCharacterReference, s);
  ++q;
  if (!IsXmlChar(v)) Fail(ErrorCode::IllegalCharacterReference, s);
  return v;
}

template <class Unit>
template <char First, char... Rest>
typename Scanner<Unit>::Span Scanner<Unit>::ScanData(const Unit*& q, ErrorCode code) const {
  static constexpr char kTerminator[] = {First, Rest..., '\0'};
  const Unit* b = q;
  bool cr = false;
  for (;;) {
    if constexpr (sizeof(Unit) == 1) q = SkipPlainBytes<First>(q, end);
    else q = SkipPlainUnits<First>(q, end);
    const unsigned c = At(q);
    if (c == static_cast<unsigned char>(First) && Match(q, kTerminator)) {
      Span span{b, q, cr};
      q += sizeof kTerminator - 1;
      return span;
    }
    // A first terminator unit that starts no full terminator is plain data: in "]]]>" the first ]
    // is passed here and the span ends before the second.
    if ((c >= 0x20 && c < 0x80) || c == '\n' || c == '\t') {
      ++q;
    } else if (c == '\r') {
      cr = true;
      ++q;
    } else if (c >= 0x80) {
      DecodeChar(q);
    } else {
      FailAt(q, code);
    }
  }
}

template <class Unit>
typename Scanner<Unit>::Span Scanner<Unit>::ScanComment(const Unit*& q) const {
  // The scan stops at the first "--", so both "a--b" and a comment closed by "--->" fail, reported
  // at those hyphens.
  const Span span = ScanData<'-', '-'>(q, ErrorCode::BadComment);
  if (At(q) != '>') Fail(ErrorCode::DoubleHyphenInComment, q - 2);
  ++q;
  return span;
}

template <class Unit>
const Unit* Scanner<Unit>::ScanAttributeValue(const Unit* q, unsigned quote, bool* plain) {
  bool asWritten = true;
  for (;;) {
    // Many units at a time up to a quote, markup, a control or a unit from 0x80 up.
    if constexpr (sizeof(Unit) == 1) q = SkipPlainBytes<'<', '&', '"', '\''>(q, end);
    else q = SkipPlainUnits<'<', '&', '"', '\''>(q, end);
    const unsigned c = At(q);
    if (c < 0x80 && (kAscii.v[c] & kClassAttr)) {
      ++q;
      continue;
    }
    // Tested before the switch, so only the opening kind of quote ends the value; the other kind
    // is ordinary text.
    if (c == quote) break;
    switch (c) {
      case '"':
      case '\'':
      case ' ':
        ++q;
        break;
      case '\t':
      case '\n':
      case '\r':
        asWritten = false;
        ++q;
        break;
      case '<':
        Fail(ErrorCode::LessThanInAttribute, q);
      case '&':
        asWritten = false;
        if (At(q + 1) == '#') {
          // The character is dropped: &#60; is no markup here and &#34; does not end the value.
          ScanCharRef(q);
        } else {
          const Unit* s = q;
          char32_t predefined;
          if (Entity<Unit>* e = AttributeReference(q, &predefined)) CheckEntityInAttribute(e, s);
        }
        break;
      default:
        if (c >= 0x80) DecodeChar(q);
        else FailAt(q, ErrorCode::QuoteExpected);
    }
  }
  if (plain != nullptr) *plain = asWritten;
  return q;
}

// Both forms of code units.
#define QUENLITH_INSTANTIATE(Unit) \
  template char32_t Scanner<Unit>::DecodeChar(const Unit*& q) const; \
  template const Unit* Scanner<Unit>::ScanNameStart(const Unit* q) const; \
  template const Unit* Scanner<Unit>::ScanNameRest(const Unit* q) const; \
  template char32_t Scanner<Unit>::ScanCharRef(const Unit*& q) const; \
  template Scanner<Unit>::Span Scanner<Unit>::ScanData<']', ']', '>'>(const Unit*& q, ErrorCode code) const; \
  template Scanner<Unit>::Span Scanner<Unit>::ScanData<'?', '>'>(const Unit*& q, ErrorCode code) const; \
  template Scanner<Unit>::Span Scanner<Unit>::ScanComment(const Unit*& q) const; \
  template const Unit* Scanner<Unit>::ScanAttributeValue(const Unit* q, unsigned quote, bool* plain);
// The member templates are defined here, so ScanData with another terminator, when used from
// another file, needs its own line in the macro.
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
