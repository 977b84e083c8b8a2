// The lexical layer shared by the document parser and the DTD parser: the cursor over the
// source stack (document and open entities), names, references, comments, processing
// instructions, literals and attribute values. Errors throw Failure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "xml/Arena.h"
#include "xml/Entities.h"
#include "xml/Parser.h"
#include "xml/Unicode.h"

namespace xml::detail {

template <class Unit>
class Scanner {
 public:
  using View = std::basic_string_view<Unit>;
  using Str = std::basic_string<Unit>;
  using Traits = Utf<Unit>;

  // [begin, end) is the document; *end must be a zero unit.
  Scanner(const Unit* begin, const Unit* endOfDoc, Arena& a, const ParseOptions& o)
      : p(begin), end(endOfDoc), docBegin(begin), docEnd(endOfDoc), arena(a), options(o) {
    // The document's share, at most half of what a size can count (found without a division,
    // which costs more than the rest of a small parse's set-up).
    size_t share;
    if (__builtin_mul_overflow(size_t(endOfDoc - begin), o.entityExpansionFactor, &share) || share > SIZE_MAX / 2)
      share = SIZE_MAX / 2;
    expansionBudget_ = o.entityExpansionBase + share;
    expansionLeft_ = expansionBudget_;
  }

  static unsigned At(const Unit* q) { return Traits::Unit(q); }
  static bool IsSpaceAt(const Unit* q) { return (ClassOf(At(q)) & kClassSpace) != 0; }
  static const Unit* SkipSpace(const Unit* q) {
    while (IsSpaceAt(q)) ++q;
    return q;
  }
  // True when the ASCII literal stands at q (never reads past a mismatch).
  static bool Match(const Unit* q, std::string_view literal) {
    for (char c : literal)
      if (At(q++) != static_cast<unsigned char>(c)) return false;
    return true;
  }
  template <size_t N>
  static bool Match(const Unit* q, const char (&literal)[N]) {
    for (size_t i = 0; i + 1 < N; ++i)
      if (At(q + i) != static_cast<unsigned char>(literal[i])) return false;
    return true;
  }
  // True when v is the ASCII text ascii.
  template <size_t N>
  static bool IsAscii(std::basic_string_view<Unit> v, const char (&ascii)[N]) {
    return v.size() == N - 1 && Match(v.data(), ascii);
  }
  static bool HasColon(const Unit* b, const Unit* e) {
    for (; b < e; ++b)
      if (*b == Unit(':')) return true;
    return false;
  }
  bool AtEnd(const Unit* q) const { return q == end && At(q) == 0; }

  [[noreturn]] void Fail(ErrorCode code, const Unit* at, std::u16string detail = {}) const;
  // The same with a name or text of the document as the detail.
  [[noreturn]] void FailWith(ErrorCode code, const Unit* at, View detail) const;
  // The error for an unexpected unit at q: end of input, a bad character, or code.
  [[noreturn]] void FailAt(const Unit* q, ErrorCode code) const;
  const Unit* RequireSpace(const Unit* q, ErrorCode code) const {
    if (!IsSpaceAt(q)) FailAt(q, code);
    return SkipSpace(q + 1);
  }
  const Unit* Expect(const Unit* q, char c, ErrorCode code) const {
    if (At(q) != static_cast<unsigned char>(c)) FailAt(q, code);
    return q + 1;
  }

  // A name at q; fails when none starts there. Gives the end of the name.
  const Unit* ScanName(const Unit* q) const {
    const unsigned c = At(q);
    if (c < 0x80 && (kAscii.v[c] & kClassNameStart)) {
      ++q;
      while (ClassOf(At(q)) & kClassName) ++q;
      return At(q) < 0x80 ? q : ScanNameRest(q);
    }
    return ScanNameRest(ScanNameStart(q));
  }
  const Unit* ScanNmtoken(const Unit* q) const;
  // The name of an entity reference whose '&' or '%' is at q; gives the position of ';'.
  const Unit* ScanReferenceName(const Unit* q) const {
    const unsigned c = At(q + 1);
    if (c < 0x80 && !(kAscii.v[c] & kClassNameStart)) Fail(ErrorCode::BadEntityReference, q);
    const Unit* e = ScanName(q + 1);
    if (At(e) != ';') Fail(ErrorCode::BadEntityReference, q);
    return e;
  }
  // A non-ASCII character at q, which must be well-formed and an XML character.
  char32_t DecodeChar(const Unit*& q) const;
  // A character reference at q ("&#"), which must name an XML character; q moves past ';'.
  char32_t ScanCharRef(const Unit*& q) const;

  struct Span {
    const Unit* begin;
    const Unit* end;
    bool carriageReturn;  // holds CR, so its line breaks need normalizing
  };
  // q after "<!--"; moves q past "-->" and gives the comment's text.
  Span ScanComment(const Unit*& q) const;
  // q after "<?"; moves q past "?>", gives the target's end and the data.
  Span ScanProcessingInstruction(const Unit*& q, const Unit** targetEnd) const;
  // q after "<![CDATA["; moves q past "]]>".
  Span ScanCData(const Unit*& q) const { return ScanData<']', ']', '>'>(q, ErrorCode::BadMarkup); }
  // Characters up to the terminator, which q moves past; a bad character fails with code.
  template <char First, char... Rest>
  Span ScanData(const Unit*& q, ErrorCode code) const;
  // A quoted system or public literal at q; moves q past the closing quote.
  void ScanSystemLiteral(const Unit*& q) const;
  void ScanPubidLiteral(const Unit*& q) const;

  // An attribute value at q (just after the opening quote): checks it and gives the
  // position of the closing quote. *plain, when given, tells whether the value holds no
  // reference and no white space but spaces, so that as a CDATA value it stands as written.
  const Unit* ScanAttributeValue(const Unit* q, unsigned quote, bool* plain = nullptr);
  // The normalized value of the checked literal [b, e): references replaced, white space
  // turned into spaces, tokens collapsed when cdata is false. Appended to out.
  void BuildAttributeValue(const Unit* b, const Unit* e, bool cdata, Str& out);

  // Appends [b, e) with line breaks normalized when the current source is the document.
  void AppendText(Str& out, const Unit* b, const Unit* e, bool carriageReturn) const;
  static std::u16string ToUtf16(View v);

  // Entities.
  void PushEntity(Entity<Unit>* e, const Unit* reference, size_t openElements);
  void PopEntity();
  // Counts work that declarations imply against the expansion limit: replacement text that
  // references bring in, and defaults that elements receive.
  void Charge(size_t units, const Unit* at);
  size_t Charged() const { return expansionBudget_ - expansionLeft_; }
  size_t OpenElementsAtEntityStart() const { return outer.empty() ? 0 : outer.back().openElements; }

  const Unit* p;         // cursor in the current source
  const Unit* end;       // end of the current source (a zero unit)
  Entity<Unit>* entity = nullptr;  // the entity being read; null in the document
  std::vector<Source<Unit>> outer;
  const Unit* const docBegin;
  const Unit* const docEnd;
  Arena& arena;
  const ParseOptions& options;
  Dtd<Unit> dtd;
  // Set while a markup declaration is read: a '%' there is a parameter-entity reference
  // where the internal subset allows none.
  bool inDeclaration = false;

 private:
  // The first character of a name (which must be one) and the rest of a name.
  const Unit* ScanNameStart(const Unit* q) const;
  const Unit* ScanNameRest(const Unit* q) const;
  // The entity that an entity reference in an attribute value names, or null for one that
  // is skipped; q at '&', moves past ';'. Predefined entities give their character in *c.
  Entity<Unit>* AttributeReference(const Unit*& q, char32_t* c);
  void CheckEntityInAttribute(Entity<Unit>* e, const Unit* at);

  // Where errors inside entity text are reported when no entity source is open.
  const Unit* anchor_ = nullptr;
  size_t expansionBudget_;
  size_t expansionLeft_;
  std::vector<std::pair<Entity<Unit>*, const Unit*>> checkStack_;
};

// The character a predefined entity (amp, lt, gt, apos, quot) stands for, or 0.
template <class Unit>
char32_t PredefinedEntity(std::basic_string_view<Unit> name);

}  // namespace xml::detail
