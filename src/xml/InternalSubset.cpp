/*
 * Checks the declarations of an internal DTD subset by recursive descent and stores entities and
 * attribute defaults in s.dtd.tables. Control runs from Doctype to Parse, whose loop hands each
 * declaration to one method. Those methods carry a local cursor q, which helpers take and return
 * advanced, and write it back to s.p once the declaration's end is reached. Parameter references
 * change what s.p reads from, so the loop starts again from s.p each time. Once
 * s.dtd.skipDeclarations is set, declarations are still checked but no longer stored.
 */
#include "xml/InternalSubset.h"

namespace xml::detail {

template <class Unit>
void InternalSubset<Unit>::Doctype() {
  Scanner<Unit>& s = s_;
  s.dtd.present = true;
  // The tables must exist before Parse runs: parameter references look names up in them and
  // declarations add to them without testing the pointer.
  s.dtd.tables = std::make_unique<DtdTables<Unit>>();
  const Unit* q = s.RequireSpace(s.p + 9, ErrorCode::BadDoctype);
  q = s.ScanName(q);
  const Unit* t = s.SkipSpace(q);
  if (s.Match(t, "SYSTEM") || s.Match(t, "PUBLIC")) {
    if (t == q) s.FailAt(t, ErrorCode::BadDoctype);
    // With false, a public identifier must be followed by a system literal; only notations may
    // leave it out.
    q = ExternalId(t, false);
    s.dtd.hasExternalSubset = true;
    t = s.SkipSpace(q);
  }
  if (s.At(t) == '[') {
    s.p = t + 1;
    Parse();
    t = s.SkipSpace(s.p);
  }
  s.p = s.Expect(t, '>', ErrorCode::BadDoctype);
}

// Each turn handles one item between declarations: space, a reference, the end of an entity's
// text, or markup.
template <class Unit>
void InternalSubset<Unit>::Parse() {
  Scanner<Unit>& s = s_;
  for (;;) {
    s.p = s.SkipSpace(s.p);
    const Unit* q = s.p;
    const unsigned c = s.At(q);
    // Inside a parameter entity's text a ']' does not close the subset; it falls through to the
    // test for '<' and fails as a bad declaration.
    if (c == ']' && s.entity == nullptr) {
      s.p = q + 1;
      return;
    }
    if (c == '%') {
      ParameterReference();
      continue;
    }
    // At also gives 0 for a NUL unit in the text, so the position is compared with s.end as well.
    // The end of an entity's text resumes the text around it; the end of the document here is an
    // error.
    if (c == 0 && q == s.end) {
      if (s.entity == nullptr) s.Fail(ErrorCode::UnexpectedEnd, q);
      s.PopEntity();
      continue;
    }
    if (c != '<') s.FailAt(q, ErrorCode::BadDeclaration);
    if (s.At(q + 1) == '?') {
      const Unit* targetEnd;
      q += 2;
      s.ScanProcessingInstruction(q, &targetEnd);
      s.p = q;
    } else if (s.Match(q + 1, "!--")) {
      q += 4;
      s.ScanComment(q);
      s.p = q;
    } else if (s.Match(q + 1, "!ENTITY")) {
      // The offset covers '<' and the keyword: 1 + 7 units for "!ENTITY". The declaration method
      // then demands space itself, so "<!ENTITYx" is rejected there.
      Declaration(&InternalSubset::EntityDeclaration, q + 8);
    } else if (s.Match(q + 1, "!ATTLIST")) {
      Declaration(&InternalSubset::AttributeListDeclaration, q + 9);
    } else if (s.Match(q + 1, "!ELEMENT")) {
      Declaration(&InternalSubset::ElementDeclaration, q + 9);
    } else if (s.Match(q + 1, "!NOTATION")) {
      Declaration(&InternalSubset::NotationDeclaration, q + 10);
    } else if (s.Match(q + 1, "![")) {
      s.Fail(ErrorCode::ConditionalSectionInInternalSubset, q);
    } else {
      s.Fail(ErrorCode::BadDeclaration, q);
    }
  }
}

// Declared internal entities are entered, so that Parse reads their text as further declarations.
// The others are stepped over, and what that means for later declarations depends on standalone.
template <class Unit>
void InternalSubset<Unit>::ParameterReference() {
  Scanner<Unit>& s = s_;
  const Unit* ref = s.p;
  const Unit* e = s.ScanReferenceName(ref);
  // Moved past the ';' before any return or PushEntity, so that the reference is not read a second
  // time.
  s.p = e + 1;
  const View name = Name(ref + 1, e);
  s.dtd.sawParameterReference = true;
  auto it = s.dtd.tables->parameter.find(name);
  Entity<Unit>* pe = it == s.dtd.tables->parameter.end() ? nullptr : it->second;
  if (pe == nullptr) {
    // In a standalone document an undeclared parameter entity is an error. Otherwise its
    // declaration may lie in something not read, so storing stops but checking goes on.
    if (s.dtd.standalone) s.FailWith(ErrorCode::UndeclaredEntity, ref, name);
    s.dtd.skipDeclarations = true;
    return;
  }
  if (pe->external) {
    // Not read: what follows may depend on it, so later declarations are not processed.
    if (!s.dtd.standalone) s.dtd.skipDeclarations = true;
    return;
  }
  s.PushEntity(pe, ref, 0);
}

// Applied to the names of entities and notations; element and attribute names do not pass through
// here, since they may carry a prefix.
template <class Unit>
void InternalSubset<Unit>::CheckNoColon(View name, const Unit* at) const {
  if (name.find(Unit(':')) != View::npos) s_.FailWith(ErrorCode::ColonInName, at, name);
}

template <class Unit>
const Unit* InternalSubset<Unit>::DeclarationEnd(const Unit* q) {
  q = s_.SkipSpace(q);
  // Tested before '>' so that a parameter reference inside a declaration gets its own error code
  // instead of the general one.
  if (s_.At(q) == '%') s_.Fail(ErrorCode::ParameterEntityInDeclaration, q);
  return s_.Expect(q, '>', ErrorCode::BadDeclaration);
}

// Returns the position just after the last literal, before any space. EntityDeclaration relies on
// this to see whether space separates the literal from NDATA.
template <class Unit>
const Unit* InternalSubset<Unit>::ExternalId(const Unit* q, bool publicIdAlone) {
  Scanner<Unit>& s = s_;
  if (s.Match(q, "SYSTEM")) {
    q = s.RequireSpace(q + 6, ErrorCode::BadDeclaration);
    s.ScanSystemLiteral(q);
    return q;
  }
  if (!s.Match(q, "PUBLIC")) s.FailAt(q, ErrorCode::BadDeclaration);
  q = s.RequireSpace(q + 6, ErrorCode::BadDeclaration);
  s.ScanPubidLiteral(q);
  const Unit* afterPublic = q;
  const Unit* t = s.SkipSpace(q);
  const unsigned c = s.At(t);
  if (c == '"' || c == '\'') {
    // Two literals need space between them: PUBLIC "a" "b" passes, PUBLIC "a""b" fails.
    if (t == afterPublic) s.FailAt(t, ErrorCode::BadDeclaration);
    s.ScanSystemLiteral(t);
    return t;
  }
  if (!publicIdAlone) s.FailAt(t, ErrorCode::QuoteExpected);
  return afterPublic;
}

// Builds the replacement text in out, from the opening quote to just after the closing one.
// Character references are expanded at once and general ones copied: "a&#38;b&x;" becomes a&b&x;
// and x need not be declared yet.
template <class Unit>
const Unit* InternalSubset<Unit>::EntityValue(const Unit* q, Str& out) {
  Scanner<Unit>& s = s_;
  const unsigned quote = s.At(q);
  if (quote != '"' && quote != '\'') s.FailAt(q, ErrorCode::QuoteExpected);
  out.clear();
  ++q;
  for (;;) {
    const unsigned c = s.At(q);
    if (c == quote) return q + 1;
    if (c == '%') s.Fail(ErrorCode::ParameterEntityInDeclaration, q);
    if (c == '&') {
      if (s.At(q + 1) == '#') {
        Utf<Unit>::Append(out, s.ScanCharRef(q));
        continue;
      }
      // General entity references are kept as they stand (bypassed) and expand on use.
      const Unit* b = q;
      const Unit* e = s.ScanReferenceName(q);
      out.append(b, e + 1);
      q = e + 1;
      continue;
    }
    const Unit* b = q;
    bool cr = false;
    if (c >= 0x80) {
      s.DecodeChar(q);
    } else if (c == '\r') {
      cr = true;
      ++q;
    } else if (IsXmlChar(c) && c != 0) {
      ++q;
    } else {
      // Reached at the end of the text too, where At gives 0, so an unclosed value ends here
      // instead of running on.
      s.FailAt(q, ErrorCode::QuoteExpected);
    }
    s.AppendText(out, b, q, cr);
    // In the document's own text a '\n' after '\r' belongs to the same line break and is dropped.
    // Within an entity's text both units are kept.
    if (cr && s.entity == nullptr && s.At(q) == '\n') ++q;
  }
}

template <class Unit>
void InternalSubset<Unit>::EntityDeclaration(const Unit* q) {
  Scanner<Unit>& s = s_;
  q = s.RequireSpace(q, ErrorCode::BadDeclaration);
  bool parameter = false;
  if (s.At(q) == '%') {
    parameter = true;
    q = s.RequireSpace(q + 1, ErrorCode::BadDeclaration);
  }
  const Unit* nb = q;
  q = s.ScanName(q);
  const View name = Name(nb, q);
  CheckNoColon(name, nb);
  q = s.RequireSpace(q, ErrorCode::BadDeclaration);
  bool external = false, unparsed = false;
  const unsigned c = s.At(q);
  if (c == '"' || c == '\'') {
    q = EntityValue(q, value_);
  } else {
    q = ExternalId(q, false);
    external = true;
    // Looks ahead with t and leaves q at the literal's end unless NDATA follows; DeclarationEnd
    // skips the space itself.
    const Unit* t = s.SkipSpace(q);
    if (s.Match(t, "NDATA")) {
      // NDATA is refused for parameter entities, and when no space precedes it.
      if (parameter || t == q) s.Fail(ErrorCode::BadDeclaration, t);
      t = s.RequireSpace(t + 5, ErrorCode::BadDeclaration);
      q = s.ScanName(t);
      CheckNoColon(Name(t, q), t);
      unparsed = true;
    }
  }
  // The whole declaration is checked before anything is stored, so neither skipping nor a repeated
  // name lets a malformed one through.
  s.p = DeclarationEnd(q);
  if (s.dtd.skipDeclarations) return;
  auto& table = parameter ? s.dtd.tables->parameter : s.dtd.tables->general;
  if (table.count(name) != 0) return;  // the first declaration binds
  // The entity's name and the table's key are views of the text the declaration was read from,
  // which must stay in place while the tables are used. The value is copied to the arena because
  // value_ is overwritten by the next one.
  auto* e = s.arena.template New<Entity<Unit>>();
  e->name = name;
  e->external = external;
  e->unparsed = unparsed;
  if (!external) {
    e->value = s.arena.Copy(value_.data(), value_.size());
    e->size = uint32_t(value_.size());
  }
  table.emplace(name, e);
}

template <class Unit>
const Unit* InternalSubset<Unit>::AttributeType(const Unit* q, bool* cdata) {
  Scanner<Unit>& s = s_;
  *cdata = false;
  // Match accepts a prefix, so a longer keyword must precede one that begins it: with "ID" first,
  // "IDREFS" would leave "REFS" and fail at the space required next.
  static constexpr std::string_view kTypes[] = {"CDATA",    "IDREFS",  "IDREF",  "ID",
                                                "ENTITIES", "ENTITY",  "NMTOKENS", "NMTOKEN"};
  for (std::string_view t : kTypes) {
    if (s.Match(q, t)) {
      *cdata = t == "CDATA";
      return q + t.size();
    }
  }
  bool notation = false;
  if (s.Match(q, "NOTATION")) {
    notation = true;
    q = s.RequireSpace(q + 8, ErrorCode::BadDeclaration);
  }
  // What remains is a list in parentheses: names after NOTATION, name tokens in a plain
  // enumeration.
  q = s.Expect(q, '(', ErrorCode::BadDeclaration);
  for (;;) {
    q = s.SkipSpace(q);
    const Unit* b = q;
    q = notation ? s.ScanName(q) : s.ScanNmtoken(q);
    if (notation) CheckNoColon(Name(b, q), b);
    q = s.SkipSpace(q);
    if (s.At(q) == ')') return q + 1;
    q = s.Expect(q, '|', ErrorCode::BadDeclaration);
  }
}

template <class Unit>
void InternalSubset<Unit>::AttributeListDeclaration(const Unit* q) {
  Scanner<Unit>& s = s_;
  q = s.RequireSpace(q, ErrorCode::BadDeclaration);
  const Unit* eb = q;
  q = s.ScanName(q);
  const View element = Name(eb, q);
  for (;;) {
    const Unit* beforeSpace = q;
    q = s.SkipSpace(q);
    if (s.At(q) == '>') break;
    // Tested after '>', which may follow the last definition directly; another attribute
    // definition needs space before it.
    if (q == beforeSpace) s.FailAt(q, ErrorCode::BadDeclaration);
    const Unit* ab = q;
    q = s.ScanName(q);
    const View attribute = Name(ab, q);
    q = s.RequireSpace(q, ErrorCode::BadDeclaration);
    bool cdata;
    q = AttributeType(q, &cdata);
    q = s.RequireSpace(q, ErrorCode::BadDeclaration);
    AttributeDefault<Unit> def{attribute, cdata, false, {}};
    for (size_t i = 0; i < attribute.size(); ++i) {
      if (attribute[i] != Unit(':')) continue;
      // UINT32_MAX means no colon seen yet. For a:b:c the first colon sets firstColon to 1 and the
      // second sets manyColons.
      if (def.firstColon != UINT32_MAX) def.manyColons = true;
      else def.firstColon = uint32_t(i);
    }
    if (s.Match(q, "#REQUIRED")) {
      q += 9;
    } else if (s.Match(q, "#IMPLIED")) {
      q += 8;
    } else {
      // A #FIXED value is kept like an ordinary default; that it was fixed is not recorded.
      if (s.Match(q, "#FIXED")) q = s.RequireSpace(q + 6, ErrorCode::BadDeclaration);
      const unsigned quote = s.At(q);
      if (quote != '"' && quote != '\'') s.FailAt(q, ErrorCode::QuoteExpected);
      const Unit* vb = q + 1;
      const Unit* ve = s.ScanAttributeValue(vb, quote);
      q = ve + 1;
      if (!s.dtd.skipDeclarations) {
        value_.clear();
        s.BuildAttributeValue(vb, ve, cdata, value_);
        def.hasValue = true;
        def.value = View(s.arena.Copy(value_.data(), value_.size()), value_.size());
      }
    }
    // Must come before the lookup below, which creates an empty list for an element that has none.
    if (s.dtd.skipDeclarations) continue;
    AttributeList<Unit>& list = s.dtd.tables->attributes[element];
    // The first definition of an attribute binds, even across several lists for one element. Those
    // without a value are stored too, so that a later default for the same name cannot take
    // effect.
    if (list.names.insert(attribute).second) list.defaults.push_back(def);
  }
  s.p = q + 1;
}

// Only checks the syntax; nothing of the model is kept. Returns just after the outermost ')' and
// its occurrence mark, if there is one.
template <class Unit>
const Unit* InternalSubset<Unit>::ContentModel(const Unit* q) {
  Scanner<Unit>& s = s_;
  // q just after the first '('.
  q = s.SkipSpace(q);
  if (s.Match(q, "#PCDATA")) {
    q = s.SkipSpace(q + 7);
    bool names = false;
    while (s.At(q) == '|') {
      q = s.SkipSpace(q + 1);
      q = s.SkipSpace(s.ScanName(q));
      names = true;
    }
    q = s.Expect(q, ')', ErrorCode::BadDeclaration);
    if (s.At(q) == '*') return q + 1;
    // Once names are listed the '*' is required: (#PCDATA) and (#PCDATA|a)* pass, (#PCDATA|a)
    // fails.
    if (names) s.FailAt(q, ErrorCode::BadDeclaration);
    return q;
  }
  // children: nested choices and sequences, kept on an explicit stack of separators.
  std::vector<unsigned> separators{0};
  // The stack has one entry for each open group, 0 until its first separator. For (a,(b|c)*) it
  // goes {0}, {','}, {',',0}, {',','|'}, then {','} at the inner ')' and empty at the outer one,
  // which returns.
  for (;;) {
    // A content particle.
    q = s.SkipSpace(q);
    if (s.At(q) == '(') {
      separators.push_back(0);
      ++q;
      continue;
    }
    q = s.ScanName(q);
    if (s.At(q) == '?' || s.At(q) == '*' || s.At(q) == '+') ++q;
    // After a particle: a separator or the end of one or more groups.
    for (;;) {
      q = s.SkipSpace(q);
      const unsigned c = s.At(q);
      if (c == ',' || c == '|') {
        unsigned& sep = separators.back();
        // One group cannot mix separators: (a,b|c) fails at the '|', while (a,(b|c)) passes
        // because the inner group has its own entry.
        if (sep != 0 && sep != c) s.Fail(ErrorCode::BadDeclaration, q);
        sep = c;
        ++q;
        break;
      }
      q = s.Expect(q, ')', ErrorCode::BadDeclaration);
      if (s.At(q) == '?' || s.At(q) == '*' || s.At(q) == '+') ++q;
      separators.pop_back();
      if (separators.empty()) return q;
    }
  }
}

template <class Unit>
void InternalSubset<Unit>::ElementDeclaration(const Unit* q) {
  Scanner<Unit>& s = s_;
  q = s.RequireSpace(q, ErrorCode::BadDeclaration);
  q = s.ScanName(q);
  q = s.RequireSpace(q, ErrorCode::BadDeclaration);
  // Text run on to a keyword, as in EMPTYx, is caught by DeclarationEnd, which accepts only space
  // before '>'.
  if (s.Match(q, "EMPTY")) q += 5;
  else if (s.Match(q, "ANY")) q += 3;
  else q = ContentModel(s.Expect(q, '(', ErrorCode::BadDeclaration));
  s.p = DeclarationEnd(q);
}

// Checks the declaration and stores nothing, so a notation named after NDATA is not looked up
// anywhere here.
template <class Unit>
void InternalSubset<Unit>::NotationDeclaration(const Unit* q) {
  Scanner<Unit>& s = s_;
  q = s.RequireSpace(q, ErrorCode::BadDeclaration);
  const Unit* nb = q;
  q = s.ScanName(q);
  CheckNoColon(Name(nb, q), nb);
  q = s.RequireSpace(q, ErrorCode::BadDeclaration);
  q = ExternalId(q, true);
  s.p = DeclarationEnd(q);
}

// Both forms of code units.
#define QUENLITH_INSTANTIATE(Unit) \
  template void InternalSubset<Unit>::Doctype(); \
  template void InternalSubset<Unit>::Parse(); \
  template void InternalSubset<Unit>::ParameterReference(); \
  template void InternalSubset<Unit>::CheckNoColon(View name, const Unit* at) const; \
  template const Unit* InternalSubset<Unit>::DeclarationEnd(const Unit* q); \
  template const Unit* InternalSubset<Unit>::ExternalId(const Unit* q, bool publicIdAlone); \
  template const Unit* InternalSubset<Unit>::EntityValue(const Unit* q, Str& out); \
  template void InternalSubset<Unit>::EntityDeclaration(const Unit* q); \
  template const Unit* InternalSubset<Unit>::AttributeType(const Unit* q, bool* cdata); \
  template void InternalSubset<Unit>::AttributeListDeclaration(const Unit* q); \
  template const Unit* InternalSubset<Unit>::ContentModel(const Unit* q); \
  template void InternalSubset<Unit>::ElementDeclaration(const Unit* q); \
  template void InternalSubset<Unit>::NotationDeclaration(const Unit* q);
// The templates are defined in this source file, so other sources link against these
// instantiations; another unit type would need its own line.
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
