// The descriptor's tag lookup: a tag's text among the root element's direct children.
#pragma once

#include <string>
#include <string_view>

#include "xml/Dom.h"

namespace xml {

enum class TagOutcome { Text, NoValue, Error };

struct TagValue {
  TagOutcome outcome = TagOutcome::NoValue;
  std::u16string text;  // never empty when outcome is Text
};

// Finds the first child of root that matches tagName (namespace scope, qualified or local
// name, processing-instruction target) and gives its text, no value, or an error.
TagValue LookupTag(const Element& root, std::u16string_view tagName);

}  // namespace xml
