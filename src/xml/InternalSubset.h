// The internal DTD subset: checks every declaration for well-formedness and keeps the
// entities and attribute defaults that the document parser needs. Internal parameter
// entities between declarations are read; external ones never are.
#pragma once

#include "xml/Scanner.h"

namespace xml::detail {

template <class Unit>
class InternalSubset {
 public:
  explicit InternalSubset(Scanner<Unit>& s) : s_(s) {}
  // s.p at "<!DOCTYPE"; on return s.p is just after the declaration's '>'.
  void Doctype();

 private:
  using View = typename Scanner<Unit>::View;
  using Str = typename Scanner<Unit>::Str;

  // s.p just after '['; on return s.p is just after the closing ']'.
  void Parse();
  void ParameterReference();
  void Declaration(void (InternalSubset::*parse)(const Unit*), const Unit* q) {
    s_.inDeclaration = true;
    (this->*parse)(q);
    s_.inDeclaration = false;
  }
  void EntityDeclaration(const Unit* q);
  void AttributeListDeclaration(const Unit* q);
  void ElementDeclaration(const Unit* q);
  void NotationDeclaration(const Unit* q);
  const Unit* ExternalId(const Unit* q, bool publicIdAlone);
  const Unit* ContentModel(const Unit* q);
  const Unit* AttributeType(const Unit* q, bool* cdata);
  const Unit* EntityValue(const Unit* q, Str& out);
  const Unit* DeclarationEnd(const Unit* q);
  View Name(const Unit* b, const Unit* e) const { return View(b, size_t(e - b)); }
  void CheckNoColon(View name, const Unit* at) const;

  Scanner<Unit>& s_;
  Str value_;
};

}  // namespace xml::detail
