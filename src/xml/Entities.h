// What the internal DTD subset declares, as the parser keeps it: entities and attribute
// defaults. Also the sources being read (the document and open entities) and the internal
// failure that unwinds a parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "xml/Hashing.h"
#include "xml/ParseError.h"

namespace xml::detail {

// Thrown at the first error; Parse() turns it into a ParseError.
struct Failure {
  ErrorCode code;
  size_t offset;  // in units from the start of the document buffer
  std::u16string detail;
};

template <class Unit>
struct Entity {
  std::basic_string_view<Unit> name;
  const Unit* value = nullptr;  // replacement text, zero-terminated, held by the arena
  uint32_t size = 0;
  bool external = false;        // declared with an external identifier: never read
  bool unparsed = false;        // NDATA
  bool open = false;            // being expanded now
  bool attributeChecked = false;  // known to be fine inside attribute values
};

// An outer source saved while an entity is read.
template <class Unit>
struct Source {
  const Unit* cursor;        // where reading resumes
  const Unit* end;
  const Unit* reference;     // the reference that opened the inner entity
  Entity<Unit>* entity;     // null for the document
  size_t openElements;      // elements open when the inner entity began
};

template <class Unit>
struct AttributeDefault {
  std::basic_string_view<Unit> name;
  bool cdata = true;            // declared type CDATA (else values are tokens)
  bool hasValue = false;        // a default or fixed value
  std::basic_string_view<Unit> value;  // normalized, held by the arena
  uint32_t firstColon = UINT32_MAX;  // the offset of the name's first colon; UINT32_MAX for none
  bool manyColons = false;           // the name has more than one colon
  // For a namespace declaration (xmlns, xmlns:p) with a value: what the value declares,
  // worked out for the first element that receives it and shared by every later one.
  bool namespaceKnown = false;
  bool namespaceBinds = false;  // false for xmlns:xml, which binds nothing
  const void* namespaceValue = nullptr;  // the bound name (a NamespaceValue); null for none
};

// The attributes that an element's attribute-list declarations define, in declaration order.
template <class Unit>
struct AttributeList {
  std::vector<AttributeDefault<Unit>> defaults;
  std::unordered_set<std::basic_string_view<Unit>, KeyedHash> names;  // only the first declaration counts
};

template <class Unit>
struct DtdTables {
  using View = std::basic_string_view<Unit>;
  std::unordered_map<View, Entity<Unit>*, KeyedHash> general;
  std::unordered_map<View, Entity<Unit>*, KeyedHash> parameter;
  std::unordered_map<View, AttributeList<Unit>, KeyedHash> attributes;
};

template <class Unit>
struct Dtd {
  using View = std::basic_string_view<Unit>;
  // Made by the document type declaration: a document without one builds no table.
  std::unique_ptr<DtdTables<Unit>> tables;
  bool present = false;
  bool hasExternalSubset = false;
  bool sawParameterReference = false;
  // After a parameter entity that is not read, entity and attribute-list declarations are
  // no longer processed (unless the document is standalone).
  bool skipDeclarations = false;
  bool standalone = false;

  // Whether a reference to an undeclared entity is an error (XML's "Entity Declared").
  bool EntitiesMustBeDeclared() const {
    return standalone || !(hasExternalSubset || sawParameterReference);
  }
  Entity<Unit>* FindGeneral(View name) const {
    if (tables == nullptr) return nullptr;
    auto it = tables->general.find(name);
    return it == tables->general.end() ? nullptr : it->second;
  }
  bool HasAttributeLists() const { return tables != nullptr && !tables->attributes.empty(); }
};

}  // namespace xml::detail
