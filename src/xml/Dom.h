// The DOM of a parsed document: elements, texts, CDATA sections, comments and processing
// instructions, read-only and held in one arena. Names are UTF-16; character data is kept
// in the document's own encoding (UTF-8 or UTF-16), often as a view into the source, and is
// handed out as UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "xml/Arena.h"

namespace xml {

namespace detail {
struct DomBuilder;
}

enum class NodeType : uint8_t { Element, Text, CData, Comment, ProcessingInstruction };

class Node {
 public:
  NodeType Type() const noexcept { return type_; }
  const Node* NextSibling() const noexcept { return next_; }

 protected:
  explicit Node(NodeType type) noexcept : type_(type) {}

  // Character data of a text, CDATA section, comment or the data of a processing instruction.
  std::u16string DataAsUtf16() const;
  bool DataEmpty() const noexcept { return size_ == 0; }

  const Node* next_ = nullptr;
  NodeType type_;
  bool utf16_ = false;  // data_ holds char16_t units, otherwise UTF-8 bytes
  uint32_t size_ = 0;   // data_ length in units
  const void* data_ = nullptr;  // character data, or an element's name record

  friend struct detail::DomBuilder;
};

// A text, a CDATA section or a comment.
class CharacterData : public Node {
 public:
  std::u16string Value() const { return DataAsUtf16(); }
  bool Empty() const noexcept { return DataEmpty(); }

 private:
  using Node::Node;
  friend struct detail::DomBuilder;
};

class ProcessingInstruction : public Node {
 public:
  std::u16string_view Target() const noexcept { return {target_, targetSize_}; }
  // The text after the target and the white space that follows it.
  std::u16string Data() const { return DataAsUtf16(); }

 private:
  ProcessingInstruction() noexcept : Node(NodeType::ProcessingInstruction) {}
  const char16_t* target_ = nullptr;
  size_t targetSize_ = 0;
  friend struct detail::DomBuilder;
};

namespace detail {
// An element's name, shared by all elements of the same qualified name and namespace. The
// qualified name's UTF-16 units follow the record in the same allocation.
struct ElementName {
  const std::u16string_view* namespaceUri;  // null for no namespace
  uint32_t size;        // of the qualified name, in units
  uint32_t prefixSize;  // 0 without prefix, else the length before the colon
  std::u16string_view Qualified() const noexcept {
    return {reinterpret_cast<const char16_t*>(this + 1), size};
  }
};
static_assert(sizeof(ElementName) % alignof(char16_t) == 0);
}  // namespace detail

class Element : public Node {
 public:
  // The qualified name as written, prefix included.
  std::u16string_view Name() const noexcept { return NameRecord()->Qualified(); }
  std::u16string_view LocalName() const noexcept {
    const auto* n = NameRecord();
    return n->prefixSize ? n->Qualified().substr(n->prefixSize + 1) : n->Qualified();
  }
  std::u16string_view Prefix() const noexcept {
    return NameRecord()->Qualified().substr(0, NameRecord()->prefixSize);
  }
  // Empty when the element is in no namespace.
  std::u16string_view NamespaceURI() const noexcept {
    const auto* uri = NameRecord()->namespaceUri;
    return uri != nullptr ? *uri : std::u16string_view();
  }

  // True when the element has at least one child node after white-space runs are dropped.
  bool HasChildNodes() const noexcept { return firstChild_ != nullptr; }
  const Node* FirstChild() const noexcept { return firstChild_; }

 private:
  explicit Element(const detail::ElementName* name) noexcept : Node(NodeType::Element) { data_ = name; }
  const detail::ElementName* NameRecord() const noexcept {
    return static_cast<const detail::ElementName*>(data_);
  }
  const Node* firstChild_ = nullptr;
  friend struct detail::DomBuilder;
};

// A parsed document: top-level comments and processing instructions, and the root element
// (absent when the document holds none).
class Document {
 public:
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const Element* DocumentElement() const noexcept { return root_; }
  const Node* FirstChild() const noexcept { return firstChild_; }
  // Bytes held by the document: its source and its arena.
  size_t MemoryUsed() const noexcept;

 private:
  // Nodes, names and normalized character data; its first block is sized from the input.
  detail::Arena arena_;
  std::string utf8Source_;
  std::unique_ptr<char16_t[]> utf16Source_;
  size_t utf16Size_ = 0;
  const Node* firstChild_ = nullptr;
  const Element* root_ = nullptr;
  friend struct detail::DomBuilder;
};

// Downcasts by node type; null when the node is of another type.
const Element* AsElement(const Node* node) noexcept;
const CharacterData* AsCharacterData(const Node* node) noexcept;
const ProcessingInstruction* AsProcessingInstruction(const Node* node) noexcept;

}  // namespace xml
