// The DOM of a parsed document: elements, texts, CDATA sections, comments and processing
// instructions, read-only and held in one arena. Names are UTF-16; character data is kept
// in the document's own encoding (UTF-8 or UTF-16), often as a view into the source, and is
// handed out as UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "xml/Arena.h"

namespace xml {

namespace detail {
struct DomBuilder;
// Bytes allocated after a document, for the first block of its arena.
struct TailBytes {
  size_t bytes;
};
}

enum class NodeType : uint8_t { Element, Text, CData, Comment, ProcessingInstruction };

// Nodes are 8-aligned, which leaves the low three bits of their addresses free: a node's
// link to its next sibling carries the node's own type there.
class alignas(8) Node {
 public:
  NodeType Type() const noexcept { return NodeType(link_ & kTypeBits); }
  const Node* NextSibling() const noexcept { return reinterpret_cast<const Node*>(link_ & ~kTypeBits); }

 protected:
  explicit Node(NodeType type) noexcept : link_(uintptr_t(type)) {}

 private:
  static constexpr uintptr_t kTypeBits = 7;
  static_assert(uintptr_t(NodeType::ProcessingInstruction) <= kTypeBits);
  uintptr_t link_;  // the next sibling's address | this node's type
  friend struct detail::DomBuilder;
};

namespace detail {
// Character data in the document's own encoding (UTF-8 bytes or UTF-16 units).
struct CharacterRun {
  const void* units = nullptr;
  uint32_t size = 0;
  bool utf16 = false;
  std::u16string ToUtf16() const;
};
}  // namespace detail

// A text, a CDATA section or a comment.
class CharacterData : public Node {
 public:
  std::u16string Value() const { return data_.ToUtf16(); }
  bool Empty() const noexcept { return data_.size == 0; }

 private:
  using Node::Node;
  detail::CharacterRun data_;
  friend struct detail::DomBuilder;
};

class ProcessingInstruction : public Node {
 public:
  std::u16string_view Target() const noexcept { return {target_, targetSize_}; }
  // The text after the target and the white space that follows it.
  std::u16string Data() const { return data_.ToUtf16(); }

 private:
  ProcessingInstruction() noexcept : Node(NodeType::ProcessingInstruction) {}
  detail::CharacterRun data_;
  const char16_t* target_ = nullptr;
  uint32_t targetSize_ = 0;
  friend struct detail::DomBuilder;
};

namespace detail {
// An element's name, shared by all elements of the same qualified name and namespace: its
// length, then its UTF-16 units. A name in a namespace is the name part of a NamespacedName.
struct ElementName {
  static constexpr uint32_t kInNamespace = uint32_t(1) << 31;
  uint32_t sizeAndFlag;  // the length in units | kInNamespace

  std::u16string_view Qualified() const noexcept {
    return {reinterpret_cast<const char16_t*>(this + 1), sizeAndFlag & ~kInNamespace};
  }
  // The interned namespace name, or null for no namespace.
  inline const std::u16string_view* Namespace() const noexcept;
};
struct NamespacedName {
  const std::u16string_view* uri;
  ElementName name;
};
// The units start right after the name part, in the record's own allocation.
static_assert(sizeof(ElementName) % alignof(char16_t) == 0);

const std::u16string_view* ElementName::Namespace() const noexcept {
  if ((sizeAndFlag & kInNamespace) == 0) return nullptr;
  const auto* record = reinterpret_cast<const NamespacedName*>(reinterpret_cast<const std::byte*>(this) -
                                                              offsetof(NamespacedName, name));
  return record->uri;
}
}  // namespace detail

class Element : public Node {
 public:
  // The qualified name as written, prefix included.
  std::u16string_view Name() const noexcept { return name_->Qualified(); }
  std::u16string_view LocalName() const noexcept {
    const std::u16string_view q = Name();
    const size_t colon = q.find(u':');  // a checked qualified name has at most one
    return colon == q.npos ? q : q.substr(colon + 1);
  }
  std::u16string_view Prefix() const noexcept {
    const std::u16string_view q = Name();
    const size_t colon = q.find(u':');
    return colon == q.npos ? std::u16string_view() : q.substr(0, colon);
  }
  // Empty when the element is in no namespace.
  std::u16string_view NamespaceURI() const noexcept {
    const auto* uri = name_->Namespace();
    return uri != nullptr ? *uri : std::u16string_view();
  }

  // True when the element has at least one child node after white-space runs are dropped.
  bool HasChildNodes() const noexcept { return firstChild_ != 0; }
  const Node* FirstChild() const noexcept { return reinterpret_cast<const Node*>(firstChild_); }

 private:
  explicit Element(const detail::ElementName* name) noexcept : Node(NodeType::Element), name_(name) {}
  const detail::ElementName* name_;
  uintptr_t firstChild_ = 0;  // a link slot, like a node's: written by the parser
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
  const Node* FirstChild() const noexcept { return reinterpret_cast<const Node*>(firstChild_); }

  // The parser allocates a document and the first block of its arena at once.
  static void* operator new(size_t size) { return ::operator new(size); }
  static void* operator new(size_t size, detail::TailBytes tail) { return ::operator new(size + tail.bytes); }
  static void operator delete(void* p) noexcept { ::operator delete(p); }
  static void operator delete(void* p, detail::TailBytes) noexcept { ::operator delete(p); }

 private:
  // Nodes, names and normalized character data.
  detail::ArenaBlocks blocks_;
  // The source: the bytes parsed (UTF-8, or UTF-16 in the machine's order after its mark),
  // which texts and comments point into. Empty for a short document decoded from a code page,
  // whose UTF-8 form lies after the document, before its arena's first block.
  std::string source_;
  uintptr_t firstChild_ = 0;
  const Element* root_ = nullptr;
  friend struct detail::DomBuilder;
};

// Downcasts by node type; null when the node is of another type.
const Element* AsElement(const Node* node) noexcept;
const CharacterData* AsCharacterData(const Node* node) noexcept;
const ProcessingInstruction* AsProcessingInstruction(const Node* node) noexcept;

}  // namespace xml
