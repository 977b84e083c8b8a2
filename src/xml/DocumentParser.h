// The document entity: XML declaration, prolog, elements with their namespaces, character
// data run by run, references and entities, in one pass with explicit stacks (no recursion).
#pragma once

#include <cstddef>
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
  DocumentParser(const Unit* begin, const Unit* last, Encoding encoding, Arena& domArena, Document& document,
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
  };
  struct Attribute {
    View name;
    const Unit* valueBegin;   // the literal; null for a default from the DTD
    const Unit* valueEnd;
    AttributeDefault<Unit>* declared;  // the default; null for an attribute written in the tag
    bool cdata;
    bool declaration;         // xmlns or xmlns:prefix
    typename Namespaces<Unit>::Name ns;
    View local;
  };
  enum class Pending { None, View, Scratch };

  void XmlDeclaration();
  void Content();
  void Markup();
  void StartTag();
  void OpenElement(View qname, bool empty);
  void AddDefaults(View qname, size_t specified);
  void CheckUniqueNames();
  void DeclareNamespace(Attribute& a, View prefix);
  struct NamespaceDeclaration {
    bool binds;  // false for xmlns:xml, which may only restate its name
    typename Namespaces<Unit>::Name name;
  };
  // What the namespace attribute `name`, declaring prefix (empty: the default namespace) with
  // the normalized value, declares; fails on misuse of the reserved prefixes and names.
  NamespaceDeclaration CheckNamespace(View name, View prefix, View value);
  void ResolveAttributes();
  size_t QualifiedNameColon(View name) const;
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
  void ToScratch();
  void FlushText();
  // Character data of a node: a view of the source, or a normalized copy in the arena.
  const Unit* Store(const Span& span, size_t* size);
  void Link(Node* node) { tail_ = DomBuilder::Link(tail_, node); }

  Document& document_;
  Encoding encoding_;
  NameTable<Unit> names_;
  Namespaces<Unit> namespaces_;
  // Open elements; descriptors nest a few levels deep.
  InlineStack<Frame, 8> frames_;
  std::vector<Attribute> attributes_;
  DomBuilder::LinkSlot tail_;
  const Unit* tagStart_ = nullptr;
  Pending pending_ = Pending::None;
  const Unit* viewBegin_ = nullptr;
  const Unit* viewEnd_ = nullptr;
  Str scratch_;
  Str value_;
};

}  // namespace xml::detail
