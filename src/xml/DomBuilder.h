// How the parser creates and links DOM nodes; the only code that writes them.
#pragma once

#include <new>

#include "xml/Dom.h"

namespace xml::detail {

struct DomBuilder {
  template <class T, class... Args>
  static T* Make(Arena& arena, Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>);
    return ::new (arena.Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  template <class Unit>
  static Node* Character(Arena& arena, NodeType type, const Unit* data, size_t size) {
    CharacterData* node = Make<CharacterData>(arena, type);
    SetData(node, data, size);
    return node;
  }

  template <class Unit>
  static Node* Instruction(Arena& arena, std::u16string_view target, const Unit* data, size_t size) {
    ProcessingInstruction* node = Make<ProcessingInstruction>(arena);
    node->target_ = arena.Copy(target.data(), target.size());
    node->targetSize_ = target.size();
    SetData(node, data, size);
    return node;
  }

  static Element* NewElement(Arena& arena, const ElementName* name) { return Make<Element>(arena, name); }

  static const Node** NextField(Node* node) { return &node->next_; }
  static const Node** ChildField(Element* element) { return &element->firstChild_; }

  static Arena& ArenaOf(Document& d) { return d.arena_; }
  static std::string& Utf8Source(Document& d) { return d.utf8Source_; }
  static void SetUtf16Source(Document& d, std::unique_ptr<char16_t[]> units, size_t size) {
    d.utf16Source_ = std::move(units);
    d.utf16Size_ = size;
  }
  static const Node** FirstChildField(Document& d) { return &d.firstChild_; }
  static void SetRoot(Document& d, const Element* root) { d.root_ = root; }
  static bool HasRoot(const Document& d) { return d.root_ != nullptr; }

 private:
  template <class Unit>
  static void SetData(Node* node, const Unit* data, size_t size) {
    node->data_ = data;
    node->size_ = uint32_t(size);
    node->utf16_ = sizeof(Unit) == 2;
  }
};

}  // namespace xml::detail
