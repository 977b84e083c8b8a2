// How the parser creates and links DOM nodes; the only code that writes them.
#pragma once

#include <new>

#include "xml/Dom.h"

namespace xml::detail {

struct DomBuilder {
  // A slot that links in the next node: a node's sibling link, an element's or the
  // document's first-child link. Linking keeps the type bits that a sibling link holds.
  using LinkSlot = uintptr_t*;

  template <class T, class... Args>
  static T* Make(Arena& arena, Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>);
    return ::new (arena.Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  template <class Unit>
  static Node* Character(Arena& arena, NodeType type, const Unit* data, size_t size) {
    CharacterData* node = Make<CharacterData>(arena, type);
    node->data_ = Run(data, size);
    return node;
  }

  template <class Unit>
  static Node* Instruction(Arena& arena, std::u16string_view target, const Unit* data, size_t size) {
    ProcessingInstruction* node = Make<ProcessingInstruction>(arena);
    node->target_ = arena.Copy(target.data(), target.size());
    node->targetSize_ = uint32_t(target.size());
    node->data_ = Run(data, size);
    return node;
  }

  static Element* NewElement(Arena& arena, const ElementName* name) { return Make<Element>(arena, name); }

  // Links node into slot (which links nothing yet) and gives the node's own sibling slot.
  static LinkSlot Link(LinkSlot slot, Node* node) {
    *slot |= reinterpret_cast<uintptr_t>(node);
    return &node->link_;
  }
  static LinkSlot ChildSlot(Element* element) { return &element->firstChild_; }
  static LinkSlot ChildSlot(Document& d) { return &d.firstChild_; }

  static std::string& Source(Document& d) { return d.source_; }
  // The room after a document allocated with TailBytes.
  static std::byte* Tail(Document& d) { return reinterpret_cast<std::byte*>(&d + 1); }
  static void Adopt(Document& d, ArenaBlocks blocks) { d.blocks_ = std::move(blocks); }
  static void SetRoot(Document& d, const Element* root) { d.root_ = root; }
  static bool HasRoot(const Document& d) { return d.root_ != nullptr; }

 private:
  template <class Unit>
  static CharacterRun Run(const Unit* data, size_t size) {
    return CharacterRun{data, uint32_t(size), sizeof(Unit) == 2};
  }
};

}  // namespace xml::detail
