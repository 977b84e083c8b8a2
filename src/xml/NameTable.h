// Interned element names: one record per qualified name and namespace, shared by every
// element that has them, so that each distinct name is converted and stored once.
#pragma once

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

  // The record for qname (as written, a checked qualified name, its units staying valid, its
  // colon at colon or npos) in the namespace ns (null for none; compared by address, so it
  // must be interned).
  const ElementName* Find(View qname, size_t colon, const std::u16string_view* ns, Arena& arena) {
    const uint64_t h = HashUnits(qname.data(), qname.size()) ^ reinterpret_cast<uintptr_t>(ns);
    const auto tag = uint32_t(h);
    size_t mask = capacity_ - 1;
    size_t i = h & mask;
    for (;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.record == nullptr) break;
      if (slot.tag == tag && slot.keySize == qname.size() && slot.record->namespaceUri == ns &&
          std::memcmp(slot.key, qname.data(), qname.size() * sizeof(Unit)) == 0)
        return slot.record;
    }
    const ElementName* record = Make(qname, colon, ns, arena);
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

  static const ElementName* Make(View qname, size_t colon, const std::u16string_view* ns, Arena& arena) {
    // The record, then the name's units: UTF-16 never needs more units than UTF-8 has bytes.
    void* block = arena.Allocate(sizeof(ElementName) + qname.size() * sizeof(char16_t), alignof(ElementName));
    auto* record = ::new (block) ElementName{ns, 0, 0};
    auto* wide = reinterpret_cast<char16_t*>(record + 1);
    size_t n = 0;
    unsigned high = 0;
    if constexpr (sizeof(Unit) == 1) {
      // ASCII names, the common case, widen unit by unit in a loop the compiler vectorizes.
      for (size_t i = 0; i < qname.size(); ++i) {
        const auto b = static_cast<unsigned char>(qname[i]);
        wide[i] = char16_t(b);
        high |= b;
      }
    }
    // The prefix ends at the colon, counted in UTF-16 units: the source's own units unless
    // UTF-8 bytes stand for fewer of them.
    size_t prefix = colon == View::npos ? 0 : colon;
    if (sizeof(Unit) == 1 && high < 0x80) {
      n = qname.size();
    } else if constexpr (sizeof(Unit) == 2) {
      for (Unit c : qname) wide[n++] = c;
    } else {
      for (size_t i = 0; i < qname.size();) {
        const auto b = static_cast<unsigned char>(qname[i]);
        if (b < 0x80) {
          wide[n++] = char16_t(b);
          ++i;
          continue;
        }
        const char* p = qname.data() + i;
        const char32_t c = Utf<char>::Decode(p);  // names are checked already
        i = size_t(p - qname.data());
        if (c < 0x10000) {
          wide[n++] = char16_t(c);
        } else {
          wide[n++] = char16_t(0xD800 + ((c - 0x10000) >> 10));
          wide[n++] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
      }
    }
    if (sizeof(Unit) == 1 && high >= 0x80 && colon != View::npos)
      for (size_t i = 0; i < n; ++i)
        if (wide[i] == u':') {
          prefix = i;
          break;
        }
    record->size = uint32_t(n);
    record->prefixSize = uint32_t(prefix);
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
