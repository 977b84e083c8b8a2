// Interned element names: one record per qualified name and namespace, shared by every
// element that has them, so that each distinct name is converted and stored once. The table
// probes linearly under the fast hash; a run of probes far longer than chance gives at its
// load means names chosen to collide, and the table moves to the keyed hash for good.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "xml/Arena.h"
#include "xml/ByteRuns.h"
#include "xml/Dom.h"
#include "xml/Hashing.h"
#include "xml/Unicode.h"

namespace xml::detail {

template <class Unit>
class NameTable {
 public:
  using View = std::basic_string_view<Unit>;

  NameTable() = default;
  NameTable(const NameTable&) = delete;  // slots_ may point into the object itself
  NameTable& operator=(const NameTable&) = delete;

  // The record for qname (as written, a checked qualified name, its units staying valid) in
  // the namespace ns (null for none; compared by address, so it must be interned).
  // firstColon and lastColon: the offsets of its first and last colon, as the caller found them
  // (kNoColon for none), which the table keeps with the name.
  const ElementName* Find(View qname, const std::u16string_view* ns, Arena& arena, uint32_t firstColon = kNoColon,
                          uint32_t lastColon = kNoColon) {
    uint64_t h = Hash(qname, ns);
    const size_t mask = capacity_ - 1;
    const size_t home = h & mask;
    size_t i = home;
    for (;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.record == nullptr) break;
      if (slot.tag == uint32_t(h) && slot.keySize == qname.size() && slot.record->Namespace() == ns &&
          std::memcmp(slot.key, qname.data(), qname.size() * sizeof(Unit)) == 0) {
        Walked(home, i);
        return slot.record;
      }
    }
    const ElementName* record = Make(qname, ns, arena, firstColon, lastColon);
    const bool rekeyed = Walked(home, i);
    const bool grow = ++count_ * 2 > capacity_;
    if (grow) Grow();
    if (rekeyed || grow) {
      h = Hash(qname, ns);
      i = FreeSlot(slots_, capacity_, h);
    }
    slots_[i] = Slot{qname.data(), record, uint32_t(qname.size()), uint32_t(h)};
    return record;
  }

  // The record for qname, as Find gives it, for an element after one named `previous`: the
  // previous sibling's name (child false) or the parent's (child true), null for none. The name
  // that followed `previous` in the same way last time is tried first, which in a document of
  // repeated records spares the hash: the table remembers it per name, out of the DOM's sight.
  const ElementName* FindAfter(const ElementName* previous, bool child, View qname, const std::u16string_view* ns,
                               Arena& arena, uint32_t firstColon, uint32_t lastColon) {
    const ElementName** guess = previous == nullptr ? nullptr : child ? &KeyOf(previous)->child : &KeyOf(previous)->next;
    if (guess != nullptr && *guess != nullptr) {
      const Key* k = KeyOf(*guess);
      if (k->size == qname.size() && (*guess)->Namespace() == ns &&
          SameBytes(k->units, qname.data(), qname.size() * sizeof(Unit)))
        return *guess;
    }
    const ElementName* record = Find(qname, ns, arena, firstColon, lastColon);
    if (guess != nullptr) *guess = record;
    return record;
  }

  static constexpr uint32_t kNoColon = UINT32_MAX;

  // The name that followed `previous` last time (as next sibling, or as first child when child
  // is set); null for none.
  static const ElementName* Predicted(const ElementName* previous, bool child) {
    return child ? KeyOf(previous)->child : KeyOf(previous)->next;
  }
  // Whether record's name, as written, stands at q and ends there (q before end, a zero unit);
  // then gives its length and the offsets of its first and last colon.
  static bool StandsAt(const ElementName* record, const Unit* q, const Unit* end, size_t* size, uint32_t* firstColon,
                       uint32_t* lastColon) {
    const Key* k = KeyOf(record);
    if (size_t(end - q) <= k->size || !SameBytes(k->units, q, k->size * sizeof(Unit))) return false;
    const unsigned c = static_cast<unsigned>(q[k->size]);
    if (c >= 0x80 || (kAscii.v[c] & kClassName)) return false;
    *size = k->size;
    *firstColon = k->firstColon;
    *lastColon = k->lastColon;
    return true;
  }

  // Slots examined so far, by lookups and by rebuilding the table: the table's work.
  size_t Probes() const { return probes_; }
  bool Keyed() const { return keyed_; }

  // A lookup that examines more slots than this moves the table to the keyed hash. Under a
  // hash that behaves as a random one, with the table at most half full, about one insertion
  // in a million walks that far (simulated over 13 million); meeting one by chance costs only
  // the keyed hash's speed, and crafted names cost at most this many probes a lookup.
  static constexpr size_t kLongRun = 40;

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

  // What the table keeps before each record: the name as written, and the names that followed
  // it last time, as next sibling and as first child.
  struct Key {
    const Unit* units;
    size_t size;
    const ElementName* next;
    const ElementName* child;
    uint32_t firstColon;  // offsets of the name's first and last colon; kNoColon for none
    uint32_t lastColon;
  };
  static constexpr size_t kKeyBytes = (sizeof(Key) + alignof(NamespacedName) - 1) / alignof(NamespacedName) *
                                      alignof(NamespacedName);
  static Key* KeyOf(const ElementName* record) {
    auto* full = reinterpret_cast<const std::byte*>(record) - offsetof(NamespacedName, name);
    return reinterpret_cast<Key*>(const_cast<std::byte*>(full) - kKeyBytes);
  }

  static const ElementName* Make(View qname, const std::u16string_view* ns, Arena& arena, uint32_t firstColon,
                                 uint32_t lastColon) {
    // The key, the record, then the name's units: UTF-16 never needs more units than UTF-8 has
    // bytes. Every record has a namespace field; only the flag says whether it counts.
    const size_t units = qname.size() * sizeof(char16_t);
    constexpr size_t head = kKeyBytes + offsetof(NamespacedName, name) + sizeof(ElementName);
    auto* block = static_cast<std::byte*>(arena.Allocate(head + units, alignof(NamespacedName)));
    ::new (block) Key{qname.data(), qname.size(), nullptr, nullptr, firstColon, lastColon};
    auto* full = ::new (block + kKeyBytes) NamespacedName{ns, {0}};
    ElementName* record = &full->name;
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

  uint64_t Hash(View qname, const std::u16string_view* ns) const {
    const uint64_t h = keyed_ ? KeyedHashUnits(qname.data(), qname.size()) : HashUnits(qname.data(), qname.size());
    return h ^ reinterpret_cast<uintptr_t>(ns);
  }

  // The first free slot from the home of hash h, counted as probes.
  size_t FreeSlot(const Slot* slots, size_t capacity, uint64_t h) {
    const size_t mask = capacity - 1;
    size_t i = h & mask;
    for (++probes_; slots[i].record != nullptr; ++probes_) i = (i + 1) & mask;
    return i;
  }

  // Counts a lookup that went from home to slot i; gives true when it moved the table to
  // the keyed hash.
  bool Walked(size_t home, size_t i) {
    const size_t run = ((i - home) & (capacity_ - 1)) + 1;
    probes_ += run;
    if (run <= kLongRun || keyed_) return false;
    keyed_ = true;
    Rebuild(capacity_, true);
    return true;
  }

  void Grow() { Rebuild(capacity_ * 2, false); }

  // Moves every entry to a heap table of the given size; rehashes the names when rehash is
  // set, else places them by the tags they have.
  void Rebuild(size_t capacity, bool rehash) {
    std::vector<Slot> rebuilt(capacity);
    for (size_t k = 0; k < capacity_; ++k) {
      Slot s = slots_[k];
      if (s.record == nullptr) continue;
      if (rehash) s.tag = uint32_t(Hash(View(s.key, s.keySize), s.record->Namespace()));
      rebuilt[FreeSlot(rebuilt.data(), capacity, s.tag)] = s;
    }
    heap_.swap(rebuilt);
    slots_ = heap_.data();
    capacity_ = heap_.size();
  }

  // A small table in place, for documents with few distinct names; then one on the heap.
  static constexpr size_t kInlineSlots = 32;
  Slot inline_[kInlineSlots] = {};
  std::vector<Slot> heap_;
  Slot* slots_ = inline_;
  size_t capacity_ = kInlineSlots;
  size_t count_ = 0;
  size_t probes_ = 0;
  bool keyed_ = false;
};

}  // namespace xml::detail
