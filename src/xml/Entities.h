// What the internal DTD subset declares, as the parser keeps it: entities and attribute
// defaults. Also the sources being read (the document and open entities) and the internal
// failure that unwinds a parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
};

template <class Unit>
struct Dtd {
  using View = std::basic_string_view<Unit>;
  std::unordered_map<View, Entity<Unit>*> general;
  std::unordered_map<View, Entity<Unit>*> parameter;
  std::unordered_map<View, std::vector<AttributeDefault<Unit>>> attributes;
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
    auto it = general.find(name);
    return it == general.end() ? nullptr : it->second;
  }
};

}  // namespace xml::detail
