/*
 * Serves lookups and undoing once the prefix table is in use, and interns namespace names. Index
 * moves the waiting bindings into the table, the indexed lookups read them there, and RestoreTaken
 * takes them out of scope again. All of these rely on indexed_: a prefix's binding below it keeps
 * a table entry in sizeOrEntry, one at or above it keeps the prefix's size.
 */
#include "xml/Namespaces.h"

#include <algorithm>

namespace xml::detail {

template <class Unit>
void Namespaces<Unit>::Index() {
  prefixIndex_.Reserve(prefixes_.size() + (bindings_.size() - indexed_));
  // Oldest first, so that lastBinding ends at a prefix's newest binding and previous links to the
  // one it hides. For a new prefix bound at 2 and 5, binding 2 gets previous kNever, binding 5
  // gets 2, and lastBinding is 5.
  for (size_t i = indexed_; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    if (b.prefix == nullptr) continue;
    uint32_t entry;
    Prefix& p = FindOrAddPrefix(View(b.prefix, b.sizeOrEntry), 0, &entry);
    b.sizeOrEntry = entry;
    b.previous = p.lastBinding;
    p.lastBinding = uint32_t(i);
  }
  indexed_ = bindings_.size();
}

template <class Unit>
uint32_t Namespaces<Unit>::IndexedBinding(View prefix, uint64_t fastHash) {
  const auto same = [&](uint32_t i) {
    const Prefix& p = prefixes_[i];
    return p.size == prefix.size() && SameBytes(p.units, prefix.data(), prefix.size() * sizeof(Unit));
  };
  const uint32_t at = prefixIndex_.Find(PrefixHash(prefix, fastHash), same);
  // Rekey leaves at valid: it is a number in prefixes_, whose entries stay where they are.
  if (prefixIndex_.Flooded()) Rekey();
  return at == FlatIndex::kNone ? kNever : prefixes_[at].lastBinding;
}

template <class Unit>
typename Namespaces<Unit>::Value Namespaces<Unit>::LookupIndexed(View prefix, uint64_t fastHash) {
  const uint32_t last = IndexedBinding(prefix, fastHash);
  return last == kNever ? nullptr : bindings_[last].value;
}

template <class Unit>
typename Namespaces<Unit>::Value Namespaces<Unit>::LookupOlderSince(View prefix, size_t mark, uint64_t fastHash) {
  // Bindings the table does not hold yet, the newest first; an older one than mark is no answer.
  for (size_t i = bindings_.size(); i-- > std::max(indexed_, mark);) {
    const Binding& b = bindings_[i];
    ++compared_;
    if (b.sizeOrEntry == prefix.size() && SameBytes(b.prefix, prefix.data(), prefix.size() * sizeof(Unit)))
      return b.value;
  }
  // The table holds only bindings below indexed_, so here all of them are older than mark.
  if (indexed_ <= mark) return nullptr;
  const uint32_t last = IndexedBinding(prefix, fastHash);
  return last != kNever && last >= mark ? bindings_[last].value : nullptr;
}

template <class Unit>
void Namespaces<Unit>::RestoreTaken(size_t mark) {
  while (bindings_.size() > mark) {
    const size_t i = bindings_.size() - 1;
    const Binding& b = bindings_.back();
    if (b.prefix == nullptr) {
      defaultLast_ = b.previous;
      default_ = b.previous == kNever ? nullptr : bindings_[b.previous].value;
    } else if (i < indexed_) {
      // The prefix keeps its entry even when this sets it to kNever, and a later declaration finds
      // it again.
      prefixes_[b.sizeOrEntry].lastBinding = b.previous;
    }
    bindings_.pop_back();
  }
  // Has to fall with the stack: lookups compute bindings_.size() - indexed_, which would otherwise
  // wrap around.
  if (indexed_ > mark) indexed_ = mark;
}

template <class Unit>
void Namespaces<Unit>::Rekey() {
  if (keyed_) return;
  // Set before the rehash, because PrefixHash chooses the hash by it.
  keyed_ = true;
  prefixIndex_.Rehash([this](uint32_t i) { return PrefixHash(View(prefixes_[i].units, prefixes_[i].size)); });
}

template <class Unit>
typename Namespaces<Unit>::Name Namespaces<Unit>::Intern(Value v) {
  std::u16string_view wide;
  if constexpr (sizeof(Unit) == 2) {
    wide = v->Units();
  } else {
    wide_.clear();
    AppendUtf16(wide_, v->Units());
    wide = wide_;
  }
  const uint32_t found = uriIndex_.FindOrAdd(KeyedHashUnits(wide.data(), wide.size()), uint32_t(uris_.size()),
                                             [&](uint32_t i) { return *uris_[i] == wide; });
  uint32_t at = found;
  if (found == FlatIndex::kNone) {
    // wide may be a view of wide_, which the next call clears, so the kept name needs units of its
    // own.
    const char16_t* copy = arena_.Copy(wide.data(), wide.size());
    at = uint32_t(uris_.size());
    uris_.push_back(arena_.New<std::u16string_view>(copy, wide.size()));
  }
  // One more than the index, since 0 means not interned: the first name stores 1. Interned then
  // answers for this value without coming here.
  const_cast<NamespaceValue<Unit>*>(v)->interned = at + 1;
  return uris_[at];
}

// Both forms of code units.
#define QUENLITH_INSTANTIATE(Unit) \
  template void Namespaces<Unit>::Index(); \
  template uint32_t Namespaces<Unit>::IndexedBinding(View prefix, uint64_t fastHash); \
  template Namespaces<Unit>::Value Namespaces<Unit>::LookupIndexed(View prefix, uint64_t fastHash); \
  template void Namespaces<Unit>::RestoreTaken(size_t mark); \
  template Namespaces<Unit>::Value Namespaces<Unit>::LookupOlderSince(View prefix, size_t mark, uint64_t fastHash); \
  template void Namespaces<Unit>::Rekey(); \
  template Namespaces<Unit>::Name Namespaces<Unit>::Intern(Value v);
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
