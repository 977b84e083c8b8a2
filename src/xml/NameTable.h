// Interned element names: one record per qualified name and namespace, shared by every
// element that has them, so that each distinct name is converted and stored once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "xml/Arena.h"
#include "xml/Dom.h"
#include "xml/Unicode.h"

namespace xml::detail {

// A fast hash of a run of code units.
template <class Unit>
inline uint64_t HashUnits(const Unit* p, size_t n) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  size_t bytes = n * sizeof(Unit);
  uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes;
  const auto load = [](const unsigned char* q, size_t k) {
    uint64_t w = 0;
    std::memcpy(&w, q, k);
    return w;
  };
  uint64_t w;
  if (bytes >= 8) {
    for (; bytes > 8; b += 8, bytes -= 8) {
      h = (h ^ load(b, 8)) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    w = load(b + bytes - 8, 8);  // the last eight bytes, overlapping the ones before
  } else if (bytes >= 4) {
    w = load(b, 4) | load(b + bytes - 4, 4) << 32;
  } else {
    w = bytes == 0 ? 0 : uint64_t(b[0]) | uint64_t(b[bytes / 2]) << 8 | uint64_t(b[bytes - 1]) << 16;
  }
  h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

template <class Unit>
class NameTable {
 public:
  using View = std::basic_string_view<Unit>;

  NameTable() = default;
  NameTable(const NameTable&) = delete;  // slots_ may point into the object itself
  NameTable& operator=(const NameTable&) = delete;

  // The record for qname (as written, a checked qualified name, its units staying valid) in
  // the namespace ns (null for none; compared by address, so it must be interned).
  const ElementName* Find(View qname, const std::u16string_view* ns, Arena& arena) {
    const uint64_t h = HashUnits(qname.data(), qname.size()) ^ reinterpret_cast<uintptr_t>(ns);
    const auto tag = uint32_t(h);
    size_t mask = capacity_ - 1;
    size_t i = h & mask;
    for (;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.record == nullptr) break;
      if (slot.tag == tag && slot.keySize == qname.size() && slot.record->Namespace() == ns &&
          std::memcmp(slot.key, qname.data(), qname.size() * sizeof(Unit)) == 0)
        return slot.record;
    }
    const ElementName* record = Make(qname, ns, arena);
    if (++count_ * 2 > capacity_) {
      Grow();
      mask = capacity_ - 1;
      i = h & mask;
      while (slots_[i].record != nullptr) i = (i + 1) & mask;
    }
    slots_[i] = Slot{qname.data(), record, uint32_t(qname.size()), tag};
    return record;
  }

 private:
  struct Slot {
    const Unit* key = nullptr;
    const ElementName* record = nullptr;
    uint32_t keySize = 0;
    uint32_t tag = 0;  // low half of the hash: the slot's place, checked before the key
  };

  // Widens an ASCII name, the common case, eight and four bytes at a time; false when a byte is not
  // ASCII (the units written are then to be discarded).
  static bool WidenAscii(std::string_view name, char16_t* wide) {
    size_t i = 0;
    uint64_t high = 0;
    if constexpr (std::endian::native == std::endian::little) {
      const auto spread = [](uint64_t four) {  // 4 bytes to 4 16-bit lanes
        four = (four | four << 16) & 0x0000FFFF0000FFFFull;
        return (four | four << 8) & 0x00FF00FF00FF00FFull;
      };
      for (; i + 8 <= name.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, name.data() + i, 8);
        high |= w;
        const uint64_t lo = spread(w & 0xFFFFFFFFu), hi = spread(w >> 32);
        std::memcpy(wide + i, &lo, 8);
        std::memcpy(wide + i + 4, &hi, 8);
      }
      if (i + 4 <= name.size()) {
        uint32_t w;
        std::memcpy(&w, name.data() + i, 4);
        high |= w;
        const uint64_t units = spread(w);
        std::memcpy(wide + i, &units, 8);
        i += 4;
      }
    }
    for (; i < name.size(); ++i) {
      const auto b = static_cast<unsigned char>(name[i]);
      wide[i] = char16_t(b);
      high |= b;
    }
    return (high & 0x8080808080808080ull) == 0;
  }

  // The UTF-16 units of a checked UTF-8 name; gives their number.
  static size_t WidenUtf8(std::string_view name, char16_t* wide) {
    char16_t* out = wide;
    for (const char* p = name.data(); p < name.data() + name.size();) {
      if (static_cast<unsigned char>(*p) < 0x80) *out++ = char16_t(*p++);
      else out = Utf<char16_t>::Put(out, Utf<char>::Decode(p));
    }
    return size_t(out - wide);
  }

  static const ElementName* Make(View qname, const std::u16string_view* ns, Arena& arena) {
    // The record, then the name's units: UTF-16 never needs more units than UTF-8 has bytes.
    const size_t units = qname.size() * sizeof(char16_t);
    ElementName* record;
    if (ns == nullptr) {
      record = ::new (arena.Allocate(sizeof(ElementName) + units, alignof(ElementName))) ElementName{0};
    } else {
      constexpr size_t head = offsetof(NamespacedName, name) + sizeof(ElementName);
      auto* full = ::new (arena.Allocate(head + units, alignof(NamespacedName))) NamespacedName{ns, {0}};
      record = &full->name;
    }
    auto* wide = reinterpret_cast<char16_t*>(record + 1);
    size_t n = 0;
    if constexpr (sizeof(Unit) == 2) {
      std::memcpy(wide, qname.data(), qname.size() * sizeof(char16_t));
      n = qname.size();
    } else {
      n = WidenAscii(qname, wide) ? qname.size() : WidenUtf8(qname, wide);
    }
    record->sizeAndFlag = uint32_t(n) | (ns != nullptr ? ElementName::kInNamespace : 0);
    return record;
  }

  void Grow() {
    std::vector<Slot> bigger(capacity_ * 2);
    const size_t mask = bigger.size() - 1;
    for (size_t k = 0; k < capacity_; ++k) {
      const Slot& s = slots_[k];
      if (s.record == nullptr) continue;
      size_t i = s.tag & mask;
      while (bigger[i].record != nullptr) i = (i + 1) & mask;
      bigger[i] = s;
    }
    heap_.swap(bigger);
    slots_ = heap_.data();
    capacity_ = heap_.size();
  }

  // A small table in place, for documents with few distinct names; then one on the heap.
  static constexpr size_t kInlineSlots = 16;
  Slot inline_[kInlineSlots] = {};
  std::vector<Slot> heap_;
  Slot* slots_ = inline_;
  size_t capacity_ = kInlineSlots;
  size_t count_ = 0;
};

}  // namespace xml::detail
