#include "xml/Dom.h"

#include "xml/Unicode.h"

namespace xml {

std::u16string Node::DataAsUtf16() const {
  if (utf16_) return std::u16string(static_cast<const char16_t*>(data_), size_);
  std::u16string out;
  detail::AppendUtf16(out, std::string_view(static_cast<const char*>(data_), size_));
  return out;
}

Document::Document() = default;
Document::~Document() = default;

size_t Document::MemoryUsed() const noexcept {
  return sizeof(Document) + arena_.BytesReserved() + utf8Source_.capacity() + utf16Size_ * sizeof(char16_t);
}

const Element* AsElement(const Node* node) noexcept {
  return node != nullptr && node->Type() == NodeType::Element ? static_cast<const Element*>(node) : nullptr;
}

const CharacterData* AsCharacterData(const Node* node) noexcept {
  if (node == nullptr) return nullptr;
  const NodeType t = node->Type();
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
