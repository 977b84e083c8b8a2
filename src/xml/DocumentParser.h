// The document entity: XML declaration, prolog, elements with their namespaces, character
// data run by run, references and entities, in one pass with explicit stacks (no recursion).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xml/Dom.h"
#include "xml/DomBuilder.h"
#include "xml/Encoding.h"
#include "xml/InlineStack.h"
#include "xml/NameTable.h"
#include "xml/Namespaces.h"
#include "xml/Scanner.h"

namespace xml::detail {

template <class Unit>
class DocumentParser : public Scanner<Unit> {
 public:
  using View = typename Scanner<Unit>::View;
  using Str = typename Scanner<Unit>::Str;
  using Span = typename Scanner<Unit>::Span;

  // [begin, end) lies in the document's own source buffer; *end is a zero unit.
  // The document's nodes go to domArena.
  DocumentParser(const Unit* begin, const Unit* last, const DeclaredEncoding& encoding, Arena& domArena, Document& document,
                 const ParseOptions& parseOptions)
      : S(begin, last, domArena, parseOptions),
        document_(document),
        encoding_(encoding),
        namespaces_(domArena),
        tail_(DomBuilder::ChildSlot(document)) {}
  void Run();
  ParseWork Work() const { return ParseWork{this->Charged(), names_.Probes(), namespaces_.Probes()}; }

 private:
  using S = Scanner<Unit>;
  using S::At;
  using S::Fail;
  using S::FailAt;
  using S::FailWith;
  using S::Match;
  using S::SkipSpace;

  using Entry = typename NameTable<Unit>::Entry;
  using Value = typename Namespaces<Unit>::Value;
  struct Frame {
    DomBuilder::LinkSlot afterTail;  // the parent's link slot after this element
    Entry* name;                     // the element's name, as written in the start tag
    Entry* lastChild;                // the name of its last child element so far; null for none
    uint32_t bindings;               // namespace mark to restore
  };
  // A name as scanned: the offsets of its first and last colon, kNoColon when it has none.
  static constexpr uint32_t kNoColon = UINT32_MAX;
  struct Name {
    View name;
    uint32_t firstColon;
    uint32_t lastColon;
  };
  // An attribute of the open start tag, by offsets from the tag's start: tags of many
  // attributes are common enough in crafted documents that its size counts.
  struct Attribute {
    uint32_t nameAt;     // written: the name's offset; from the DTD: its index among the defaults
    uint32_t nameSize;
    uint32_t colon;      // the offset of the name's first colon; kNoColon for none
    uint8_t flags;
    // Written: the literal, by its offset and length. Once the attribute is found to be in a
    // namespace (kNamespaced), which only declarations need the literal for: its namespace.
    union Payload {
      struct Literal {
        uint32_t at;
        uint32_t size;
      } literal;
      Value ns;
    } payload;
  };
  enum : uint8_t {
    kCdata = 1,         // declared CDATA, or not declared (values keep their spaces)
    kDeclaration = 2,   // xmlns or xmlns:prefix
    kBound = 4,         // a declaration whose binding found whether it is declared twice
    kDefaulted = 8,     // given by the DTD, not written
    kManyColons = 16,   // the name has more than one colon
    kPlain = 32,        // written without references and without white space but spaces
    kNamespaced = 64,   // prefixed, declaring nothing, its namespace found (payload.ns)
  };
  // Above this many attributes, duplicates are found by hashing instead of pairwise.
  static constexpr size_t kPairwiseLimit = 16;
  // How many keys ahead loops over the keys of a large table ask for their slots; such loops
  // begin with a look-ahead position this far on.
  static constexpr size_t kLookAhead = 16;
  static_assert(kLookAhead <= kPairwiseLimit);
  enum class Pending { None, View, Run };

  void XmlDeclaration();
  // The encoding name of the declaration, a checked EncName: fails unless the document is read
  // in the encoding it names.
  void EncodingDeclared(View value) const;
  // The value of a pseudo-attribute of the XML declaration, whose name ends at q: "=" in optional
  // white space, then a quoted ASCII value; gives the position after it.
  const Unit* DeclarationValue(const Unit* q, View* value) const;
  void Content();
  [[gnu::always_inline]] inline void Markup();
  [[gnu::always_inline]] inline void StartTag();
  // The attributes of a start tag from q, after its name, up to its end (whether it is an
  // empty-element tag goes to *empty); gives the position after the tag.
  [[gnu::noinline]] const Unit* Attributes(const Unit* q, bool* empty);
  // A name at q (which must start one), with its colons; q moves past it.
  [[gnu::always_inline]] inline Name ScanQualifiedName(const Unit*& q) const;
  [[gnu::always_inline]] inline void OpenElement(const Name& qname, Entry* predicted, bool empty);
  // The namespace of a start tag's element, after the attributes' declarations (those the DTD
  // gives included) and the checks of their names; mark is the namespace mark before the tag.
  [[gnu::noinline]] Value DeclareAndResolve(const Name& qname, size_t mark);
  // The element's entry in the name table, and the prediction of the names that follow.
  [[gnu::always_inline]] inline Entry* ElementEntry(const Name& qname, Entry* predicted, Value ns);
  View NameOf(const Attribute& a) const {
    return (a.flags & kDefaulted) ? (*defaults_)[a.nameAt].name : View(tagStart_ + a.nameAt, a.nameSize);
  }
  View ValueOf(const Attribute& a) const { return View(tagStart_ + a.payload.literal.at, a.payload.literal.size); }
  // Whether the attribute declares a namespace (which it then binds, with checked set through
  // DeclareChecked) or else is prefixed.
  // A caller that has the declared prefix's FastHash gives it (Namespaces.h).
  bool Declares(Attribute& a, size_t index, size_t mark, bool checked, uint64_t fastHash = 0);
  // The same over the attributes of a start tag of many; gives whether one is prefixed.
  bool DeclareAmongMany(size_t mark);
  // One pass of it, which sets `prefixed`; a lazy one gives false, leaving what it bound to be
  // undone, when it cannot show that no prefix is declared twice.
  bool DeclareAmongMany(size_t mark, bool lazy, bool& prefixed);
  void AddDefaults(View qname, size_t specified);
  // Fails on the first attribute whose name repeats an earlier one's; with all false, leaves
  // out the prefixed attributes that declare nothing, whose repetition the check of expanded
  // names finds.
  void CheckUniqueNames(bool all);
  void CheckUniqueNamesAmongMany(bool all);
  // Binds the prefix that attribute `index` declares; with checked set, a prefix declared twice
  // by the element (since mark) is remembered for CheckUniqueNames.
  void DeclareNamespace(Attribute& a, size_t index, View prefix, size_t mark, bool checked, uint64_t fastHash);
  // Binds a prefix for DeclareNamespace with checked set.
  void BindChecked(Attribute& a, size_t index, View prefix, Value value, size_t mark, uint64_t fastHash);
  struct NamespaceDeclaration {
    bool binds;  // false for xmlns:xml, which may only restate its name
    Value value;
  };
  // What the namespace attribute `name`, declaring prefix (empty: the default namespace) with
  // the normalized value, declares; fails on misuse of the reserved prefixes and names. The
  // value is kept as it is unless `copy` is set.
  NamespaceDeclaration CheckNamespace(View name, View prefix, View value, bool copy);
  void ResolveAttributes();
  // Among many attributes, once DeclareAmongMany has found the namespaces it could: those of
  // the others, then the check of expanded names, unless DeclareAmongMany made it already.
  void ResolveAmongMany();
  // The fast hash of a namespaced attribute's expanded name.
  uint64_t ExpandedHash(const Attribute& a) const {
    const View l = LocalName(a);
    return HashUnits(l.data(), l.size()) ^ (Namespaces<Unit>::HashOf(a.payload.ns) * hashing::kOdd);
  }
  // Finds the namespace of a prefixed attribute that declares nothing (then kNamespaced);
  // fails on an undeclared prefix and on a name that is no qualified name.
  void ResolveAttribute(Attribute& a, uint64_t fastHash = 0);
  View LocalName(const Attribute& a) const {
    const View name = NameOf(a);
    return View(name.data() + a.colon + 1, name.size() - a.colon - 1);
  }
  // Whether two attributes in namespaces have the same expanded name.
  bool SameExpanded(const Attribute& a, const Attribute& b) const {
    return LocalName(a) == LocalName(b) && a.payload.ns->SameName(*b.payload.ns);
  }
  // The offset of the qualified name's colon (kNoColon for none); fails when the name is no
  // qualified name.
  uint32_t QualifiedNameColon(View name, uint32_t firstColon, bool manyColons) const {
    if (firstColon == kNoColon) return kNoColon;
    // Mostly an ASCII letter follows the one colon (a second one would make manyColons).
    if (!manyColons && firstColon != 0 && firstColon + 1 < name.size()) {
      const unsigned c = At(name.data() + firstColon + 1);
      if (c < 0x80 && (kAscii.v[c] & kClassNameStart)) return firstColon;
    }
    return CheckedColon(name, firstColon, manyColons);
  }
  uint32_t CheckedColon(View name, uint32_t colon, bool manyColons) const;
  // The character of a predefined entity reference ("&amp;" and the four others) at q, which
  // moves past it; 0, q unchanged, for any other reference.
  [[gnu::always_inline]] static inline char32_t PredefinedAt(const Unit*& q);
  [[gnu::always_inline]] inline void EndTag();
  // An end tag of any form, and its faults.
  [[gnu::noinline]] void AnyEndTag();
  // The error of an end tag that names another element than the open one.
  [[noreturn]] void FailMismatch(const Unit* start, View name) const;
  // True when the unit at q cannot continue a name.
  static bool NameEndsAt(const Unit* q) { return At(q) < 0x80 && !(kAscii.v[At(q)] & kClassName); }
  [[gnu::always_inline]] inline void Reference();
  // A reference to a general entity, whose text is read in place.
  void EntityReference();
  void EndEntity();
  // A comment or CDATA section whose opening markup is markupLength units long.
  void Character(NodeType type, size_t markupLength);
  void ProcessingInstruction();

  void AppendRun(const Unit* b, const Unit* e, bool cr);
  void AppendChar(char32_t c) {
    if (pending_ != Pending::Run || runLimit_ - runEnd_ < 4) ToRun(4);
    runEnd_ = Utf<Unit>::Put(runEnd_, c);
  }
  // Makes the pending text a run in the arena with room for `more` units after it.
  void ToRun(size_t more);
  // Makes the pending text a node, if there is one.
  void FlushText() {
    if (pending_ != Pending::None) LinkText();
  }
  [[gnu::always_inline]] inline void LinkText();
  // Character data of a node: a view of the source, or a normalized copy in the arena.
  const Unit* Store(const Span& span, size_t* size);
  // Copies [b, e) to out with CR LF and lone CR as LF; gives the end of what it wrote.
  static Unit* CopyNormalized(Unit* out, const Unit* b, const Unit* e);
  void Link(Node* node) { tail_ = DomBuilder::Link(tail_, node); }

  Document& document_;
  DeclaredEncoding encoding_;
  NameTable<Unit> names_;
  Namespaces<Unit> namespaces_;
  // Open elements; descriptors nest a few levels deep.
  InlineStack<Frame, 8> frames_;
  // Attributes of a start tag; up to the pairwise limit, in place.
  InlineStack<Attribute, 16> attributes_;
  // The defaults that the DTD gives the open start tag's element; null for none.
  const std::vector<AttributeDefault<Unit>>* defaults_ = nullptr;
  // The first attribute of the open start tag that declares a prefix declared before it in the
  // same tag; npos for none.
  size_t twiceDeclared_ = std::string::npos;
  // Among many attributes: how many names CheckUniqueNamesAmongMany hashes, and whether
  // DeclareAmongMany found the namespace of every prefixed one and no expanded name twice.
  size_t uniqueCandidates_ = 0;
  bool expandedChecked_ = false;
  DomBuilder::LinkSlot tail_;
  const Unit* tagStart_ = nullptr;
  // The text being gathered: a view of the source while it needs no change, then a run in the
  // arena, written in place.
  Pending pending_ = Pending::None;
  const Unit* viewBegin_ = nullptr;
  const Unit* viewEnd_ = nullptr;
  Unit* run_ = nullptr;
  Unit* runEnd_ = nullptr;
  Unit* runLimit_ = nullptr;
  Str value_;
};

}  // namespace xml::detail
