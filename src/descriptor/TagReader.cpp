/*
 * Turns a descriptor tag into a typed value in two stages: the tag is looked up under the root
 * element as UTF-16, then narrowed to the system code page and converted by its type code. Taking
 * the text turns every exception into a plain failure, whereas the conversion runs outside any
 * handler, so its errors reach the caller. No state is kept here between calls.
 */
#include "descriptor/TagReader.h"

#include <cstring>
#include <optional>
#include <string>

#include "descriptor/DateTimeRead.h"
#include "os/CodePage.h"
#include "rtl/Numbers.h"
#include "xml/TagLookup.h"

namespace descriptor {
namespace {

// The tag's text in 8-bit form; nullopt on any failure, whatever its kind, and for a text
// that would come out empty.
std::optional<std::string> TakeTagText(const TXMLDocument& xml, std::string_view tagName) noexcept {
  try {
    const rtl::CodePage& codePage = os::SystemCodePage();
    std::optional<std::u16string> text = ReadTagText(xml, codePage.ToUtf16(tagName));
    if (!text) return std::nullopt;
    std::string narrow = codePage.FromUtf16(*text);
    if (narrow.empty()) return std::nullopt;  // a conversion that failed
    return narrow;
  } catch (...) {
    return std::nullopt;
  }
}

// Writes exactly sizeof(T) bytes at out, whatever its alignment.
template <typename T>
void Store(void* out, const T& number) {
  std::memcpy(out, &number, sizeof number);
}

bool Convert(const std::string& text, void* value, int32_t tagType) {
  switch (tagType) {
    case ttString:
      *static_cast<std::string*>(value) = text;
      return true;
    case ttInteger: {
      int32_t number = 0;
      const bool ok = rtl::TryParseInt32(text, number);
      Store(value, number);
      return ok;
    }
    case ttFloat:
    case ttDateTime: {
      double number = 0;
      const bool ok = tagType == ttFloat ? rtl::TryParseDouble(text, number) : ReadDateTimeText(text, number);
      // An overflow thrown by the parse skips this store, which is what leaves the caller's
      // variable untouched.
      Store(value, number);
      return ok;
    }
    case ttBoolean: {
      // TakeTagText never returns an empty string, so text[0] is a real character. Only it counts:
      // "True" and "two" give 1, "1" and "yes" give 0.
      const unsigned char flag = text[0] == 'T' || text[0] == 't' ? 1 : 0;
      Store(value, flag);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::optional<std::u16string> ReadTagText(const TXMLDocument& xml, std::u16string_view tagName) noexcept {
  try {
    const xml::Element* root = xml.DocumentElement();
    if (root == nullptr) return std::nullopt;
    xml::TagValue tag = xml::LookupTag(*root, tagName);
    // An empty tag fails just like a missing one, so callers cannot tell them apart.
    if (tag.outcome != xml::TagOutcome::Text || tag.text.empty()) return std::nullopt;
    return std::move(tag.text);
  } catch (...) {
    return std::nullopt;
  }
}

bool ReadTag(const TXMLDocument& xml, std::string_view tagName, void* value, int32_t tagType) {
  const std::optional<std::string> text = TakeTagText(xml, tagName);
  if (!text) return false;
  return Convert(*text, value, tagType);
}

}  // namespace descriptor
