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
                 const ParseOptions& parseOptions);
  void Run();
  ParseWork Work() const { return ParseWork{this->Charged(), names_.Probes()}; }

 private:
  using S = Scanner<Unit>;
  using S::At;
  using S::Fail;
  using S::FailAt;
  using S::Match;
  using S::SkipSpace;

  struct Frame {
    View name;                // as written in the start tag
    DomBuilder::LinkSlot afterTail;  // the parent's link slot after this element
    size_t bindings;          // namespace mark to restore
    const ElementName* record;     // the element's name
    const ElementName* lastChild;  // the name of its last child element so far; null for none
  };
  // A name as scanned: the offsets of its first and last colon, kNoColon when it has none.
  static constexpr uint32_t kNoColon = UINT32_MAX;
  struct Name {
    View name;
    uint32_t firstColon;
    uint32_t lastColon;
  };
  struct Attribute {
    Name name;
    const Unit* valueBegin;   // the literal; null for a default from the DTD
    const Unit* valueEnd;
    AttributeDefault<Unit>* declared;  // the default; null for an attribute written in the tag
    bool cdata;
    bool declaration;         // xmlns or xmlns:prefix
    bool bound = false;       // a declaration whose binding found whether it is declared twice
  };
  // A prefixed attribute's namespace name and local name, for the check of expanded names.
  struct Expanded {
    typename Namespaces<Unit>::Value ns;
    View local;
    const Attribute* attribute;
  };
  enum class Pending { None, View, Run };

  void XmlDeclaration();
  void Content();
  void Markup();
  void StartTag();
  // A name at q (which must start one), with its colons; q moves past it.
  Name ScanQualifiedName(const Unit*& q) const;
  static Name NameOf(View name);
  void OpenElement(const Name& qname, bool empty);
  void AddDefaults(View qname, size_t specified);
  void CheckUniqueNames();
  // Binds the prefix that attribute `index` declares; a prefix declared twice by the element
  // (since mark) is remembered for CheckUniqueNames.
  void DeclareNamespace(size_t index, View prefix, size_t mark);
  struct NamespaceDeclaration {
    bool binds;  // false for xmlns:xml, which may only restate its name
    typename Namespaces<Unit>::Value value;
  };
  // What the namespace attribute `name`, declaring prefix (empty: the default namespace) with
  // the normalized value, declares; fails on misuse of the reserved prefixes and names.
  NamespaceDeclaration CheckNamespace(View name, View prefix, View value);
  void ResolveAttributes();
  // The offset of the qualified name's colon (kNoColon for none); fails when the name is no
  // qualified name.
  uint32_t QualifiedNameColon(const Name& name) const {
    return name.firstColon == kNoColon ? kNoColon : CheckedColon(name);
  }
  uint32_t CheckedColon(const Name& name) const;
  // The character of a predefined entity reference ("&amp;" and the four others) at q, which
  // moves past it; 0, q unchanged, for any other reference.
  static char32_t PredefinedAt(const Unit*& q);
  void EndTag();
  // True when the unit at q cannot continue a name.
  static bool NameEndsAt(const Unit* q) { return At(q) < 0x80 && !(kAscii.v[At(q)] & kClassName); }
  void Reference();
  void EndEntity();
  // A comment or CDATA section whose opening markup is markupLength units long.
  void Character(NodeType type, size_t markupLength);
  void ProcessingInstruction();

  void AppendRun(const Unit* b, const Unit* e, bool cr);
  void AppendChar(char32_t c);
  // Makes the pending text a run in the arena with room for `more` units after it.
  void ToRun(size_t more);
  void FlushText();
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
  InlineStack<Attribute, 8> attributes_;
  std::vector<Expanded> expanded_;
  // The first attribute of the open start tag that declares a prefix declared before it in the
  // same tag; npos for none.
  size_t twiceDeclared_ = std::string::npos;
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
