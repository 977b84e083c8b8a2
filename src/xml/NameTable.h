// Interned element names: one record per qualified name and namespace, shared by every
// element that has them, so that each distinct name is converted and stored once. The record
// in the arena is what the DOM keeps (the name in UTF-16, and the namespace when there is
// one); the table keeps for the parse, beside it, the name as written and the names that
// followed it last time. The table hashes fast and moves to the keyed hash for good when its
// index says that a probe run grew far longer than chance gives (FlatIndex.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "xml/Arena.h"
#include "xml/ByteRuns.h"
#include "xml/Dom.h"
#include "xml/FlatIndex.h"
#include "xml/Hashing.h"
#include "xml/InlineStack.h"
#include "xml/NameRecord.h"
#include "xml/Unicode.h"

namespace xml::detail {

template <class Unit>
class NameTable {
 public:
  using View = std::basic_string_view<Unit>;
  static constexpr uint32_t kNoColon = UINT32_MAX;

  // A name as the table keeps it for the parse.
  struct Entry {
    const Unit* units;  // as first written (in the source or entity text, which outlive the parse)
    uint32_t size;
    uint32_t firstColon;  // offsets of its first and last colon; kNoColon for none
    uint32_t lastColon;
    const std::u16string_view* ns;
    const ElementName* record;
    // The names that followed it last time, as next sibling and as first child; null for none.
    Entry* next;
    Entry* child;

    View Name() const { return View(units, size); }
  };

  NameTable() = default;
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;

  // The entry for qname (as written, a checked qualified name, its units staying valid) in the
  // namespace ns (null for none; compared by address, so it must be interned). firstColon and
  // lastColon: the offsets of its first and last colon, as the caller found them (kNoColon for
  // none), which the table keeps with the name.
  [[gnu::always_inline]] Entry* Find(View qname, const std::u16string_view* ns, Arena& arena,
                                     uint32_t firstColon = kNoColon, uint32_t lastColon = kNoColon) {
    // A few names are compared one by one; the index takes them over when there are more.
    if (!indexed_) {
      // They are the inline part of the entries, one after another; a name of a length that
      // none of them has (as far as the lengths' low bits tell) is none of them.
      const size_t count = entries_.size();
      const uint64_t lengthBit = uint64_t(1) << (qname.size() % 64);
      const bool lengthListed = (listedLengths_ & lengthBit) != 0;
      listedLengths_ |= lengthBit;
      if (lengthListed || count >= kListed) {
        Entry* const listed = &entries_[0];
        for (Entry* e = listed; e != listed + count; ++e)
          if (e->size == qname.size() && e->ns == ns && SameBytes(e->units, qname.data(), qname.size() * sizeof(Unit))) {
            listProbes_ += size_t(e - listed) + 1;
            return e;
          }
        listProbes_ += count;
      }
      if (count < kListed) return Add(qname, ns, arena, firstColon, lastColon);
      Index();
    }
    return FindIndexed(qname, ns, arena, firstColon, lastColon);
  }

  // Whether the entry's name, as written, stands at q and ends there (q before end, a zero
  // unit).
  static bool StandsAt(const Entry* e, const Unit* q, const Unit* end) {
    if (size_t(end - q) <= e->size || !SameBytes(e->units, q, e->size * sizeof(Unit))) return false;
    const unsigned c = static_cast<unsigned>(q[e->size]);
    return c < 0x80 && !(kAscii.v[c] & kClassName);
  }

  // Slots examined so far, by lookups and by rebuilding the table: the table's work.
  size_t Probes() const { return listProbes_ + index_.Probes(); }
  bool Keyed() const { return keyed_; }

 private:
  // The entry of a name that the index (when there is one) has just taken under the next
  // entry's number, with its record in the arena.
  Entry* Add(View qname, const std::u16string_view* ns, Arena& arena, uint32_t firstColon, uint32_t lastColon) {
    const ElementName* record = MakeRecord(qname, ns, arena);
    Entry& e = entries_.Push();
    e = Entry{qname.data(), uint32_t(qname.size()), firstColon, lastColon, ns, record, nullptr, nullptr};
    return &e;
  }
  // Find once the index has taken the names over: a call of its own, which keeps the inline
  // lookup of a few names short.
  [[gnu::noinline]] Entry* FindIndexed(View qname, const std::u16string_view* ns, Arena& arena, uint32_t firstColon,
                                       uint32_t lastColon) {
    const auto same = [&](uint32_t i) {
      const Entry& e = entries_[i];
      return e.size == qname.size() && e.ns == ns && SameBytes(e.units, qname.data(), qname.size() * sizeof(Unit));
    };
    const uint32_t found = index_.FindOrAdd(Hash(qname, ns), uint32_t(entries_.size()), same);
    // A new name, which the index has just taken under the next number.
    Entry* const entry = found != FlatIndex::kNone ? &entries_[found] : Add(qname, ns, arena, firstColon, lastColon);
    if (index_.Flooded()) Rekey();
    return entry;
  }
  // After a run far longer than chance gives: the table moves to the keyed hash for good.
  void Rekey();
  // The index takes over the names compared one by one so far.
  void Index();

  uint64_t Hash(View qname, const std::u16string_view* ns) const {
    const uint64_t h = keyed_ ? KeyedHashUnits(qname.data(), qname.size()) : HashUnits(qname.data(), qname.size());
    return h ^ reinterpret_cast<uintptr_t>(ns);
  }

  // Descriptors have few distinct names: a table of them needs no allocation.
  static constexpr size_t kListed = 16;
  InlineStack<Entry, kListed> entries_;
  FlatIndex index_;
  bool indexed_ = false;
  bool keyed_ = false;
  size_t listProbes_ = 0;  // entries compared while the names were few
  uint64_t listedLengths_ = 0;  // bit k set: some listed name's length is k modulo 64
};

}  // namespace xml::detail
