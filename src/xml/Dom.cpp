/*
 * Converts stored character data to UTF-16 on each request, and narrows node pointers by the type
 * tag in the node's own link.
 */
#include "xml/Dom.h"

#include "xml/Unicode.h"

namespace xml {

std::u16string detail::CharacterRun::ToUtf16() const {
  if (utf16) return std::u16string(static_cast<const char16_t*>(units), size);
  std::u16string out;
  // Here size counts UTF-8 bytes: "é" has size 2 but appends one UTF-16 unit.
  detail::AppendUtf16(out, std::string_view(static_cast<const char*>(units), size));
  return out;
}

Document::Document() = default;
// Nodes live in the document's arena, so no node pointer may outlive it.
Document::~Document() = default;

const Element* AsElement(const Node* node) noexcept {
  return node != nullptr && node->Type() == NodeType::Element ? static_cast<const Element*>(node) : nullptr;
}

const CharacterData* AsCharacterData(const Node* node) noexcept {
  if (node == nullptr) return nullptr;
  const NodeType t = node->Type();
  // These three share one class; only Type() tells them apart afterwards.
  return t == NodeType::Text || t == NodeType::CData || t == NodeType::Comment
             ? static_cast<const CharacterData*>(node)
             : nullptr;
}

const ProcessingInstruction* AsProcessingInstruction(const Node* node) noexcept {
  return node != nullptr && node->Type() == NodeType::ProcessingInstruction
             ? static_cast<const ProcessingInstruction*>(node)
             : nullptr;
}

}  // namespace xml
