/*
 * Finds a tag among the root's direct children in document order and turns the first match into a
 * TagValue. That match is final: if it is empty or an error, later children of the same name are
 * not tried.
 */
#include "xml/TagLookup.h"

#include "rtl/AsciiCase.h"

namespace xml {

namespace {

bool IsWhiteSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

TagValue ElementValue(const Element& element) {
  const Node* child = element.FirstChild();
  if (child == nullptr) return {};
  // Only a single text node counts as a value, so mixed content such as "a<b/>" is an error.
  if (child->NextSibling() != nullptr || child->Type() != NodeType::Text) return {TagOutcome::Error, {}};
  return {TagOutcome::Text, AsCharacterData(child)->Value()};
}

TagValue InstructionValue(const ProcessingInstruction& pi) {
  std::u16string data = pi.Data();
  size_t b = 0, e = data.size();
  while (b < e && IsWhiteSpace(data[b])) ++b;
  while (e > b && IsWhiteSpace(data[e - 1])) --e;
  if (b == e) return {};
  return {TagOutcome::Text, data.substr(b, e - b)};
}

}  // namespace

TagValue LookupTag(const Element& root, std::u16string_view tagName) {
  const std::u16string_view scope = root.NamespaceURI();
  for (const Node* node = root.FirstChild(); node != nullptr; node = node->NextSibling()) {
    if (const Element* e = AsElement(node)) {
      // A root without a namespace accepts child elements from any namespace.
      if (!scope.empty() && !rtl::EqualsIgnoringAsciiCase(e->NamespaceURI(), scope)) continue;
      if (e->Name() == tagName || e->LocalName() == tagName) return ElementValue(*e);
    } else if (const ProcessingInstruction* pi = AsProcessingInstruction(node)) {
      // A processing instruction belongs to no namespace, so a namespaced root excludes it.
      if (scope.empty() && pi->Target() == tagName) return InstructionValue(*pi);
    }
  }
  return {};
}

}  // namespace xml
