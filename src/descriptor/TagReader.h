// The typed reading of a descriptor tag: the text of one of the root element's children,
// converted by a TTagType into the caller's variable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "descriptor/TagType.h"
#include "xml/XMLDocument.h"

namespace descriptor {

// Reads the tag tagName (8-bit text in the ANSI code page) of xml's root element into
// *value, a variable of the type that tagType names (TagType.h); exactly that type's width
// is written.
// - false, *value untouched: the text cannot be taken (document inactive, no root element,
//   no value, a lookup error, any error while taking it), or tagType is no TTagType code;
// - false, *value overwritten: a ttInteger or ttFloat text that does not convert (0 is
//   stored), a ttDateTime text that does not parse (the current local date and time);
// - true otherwise; ttString and ttBoolean ("T" or "t" first) always convert.
// The one error that passes out is rtl::EOverflow, from a ttFloat text beyond the largest
// double, with *value untouched.
bool ReadTag(const TXMLDocument& xml, std::string_view tagName, void* value, int32_t tagType);

// The text of the tag tagName in UTF-16, as the document holds it; nullopt exactly where a
// ttString read fails. For texts that reach the file system, which must not pass through
// the ANSI code page.
std::optional<std::u16string> ReadTagText(const TXMLDocument& xml, std::u16string_view tagName) noexcept;

}  // namespace descriptor
