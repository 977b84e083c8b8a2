#include "xml/Namespaces.h"

namespace xml::detail {

template <class Unit>
bool Namespaces<Unit>::DeclareChecked(View prefix, Value value, size_t mark) {
  if (prefix.empty()) {
    if (defaultLast_ != kNever && defaultLast_ >= mark) return false;
    Declare(prefix, value);
    return true;
  }
  Index();
  const uint32_t entry = FindOrAddPrefix(prefix);
  const uint32_t last = prefixes_[entry].lastBinding;
  if (last != kNever && last >= mark) return false;
  Declare(prefix, value);
  Binding& b = bindings_.back();
  b.entry = entry;
  b.previous = last;
  prefixes_[entry].lastBinding = uint32_t(bindings_.size() - 1);
  indexed_ = bindings_.size();
  return true;
}

template <class Unit>
void Namespaces<Unit>::Index() {
  for (size_t i = indexed_; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    if (b.prefix == nullptr) continue;
    b.entry = FindOrAddPrefix(View(b.prefix, b.prefixSize));
    b.previous = prefixes_[b.entry].lastBinding;
    prefixes_[b.entry].lastBinding = uint32_t(i);
  }
  indexed_ = bindings_.size();
}

template <class Unit>
typename Namespaces<Unit>::Value Namespaces<Unit>::LookupIndexed(View prefix) {
  const auto same = [&](uint32_t i) {
    const Prefix& p = prefixes_[i];
    return p.size == prefix.size() && SameBytes(p.units, prefix.data(), prefix.size() * sizeof(Unit));
  };
  const uint32_t at = prefixIndex_.Find(PrefixHash(prefix), same);
  if (prefixIndex_.Flooded()) Rekey();
  if (at == FlatIndex::kNone) return nullptr;
  const uint32_t last = prefixes_[at].lastBinding;
  return last == kNever ? nullptr : bindings_[last].value;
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
      prefixes_[b.entry].lastBinding = b.previous;
    }
    bindings_.pop_back();
  }
  if (indexed_ > mark) indexed_ = mark;
}

template <class Unit>
uint32_t Namespaces<Unit>::FindOrAddPrefix(View prefix) {
  const auto added = uint32_t(prefixes_.size());
  const auto same = [&](uint32_t i) {
    const Prefix& p = prefixes_[i];
    return p.size == prefix.size() && SameBytes(p.units, prefix.data(), prefix.size() * sizeof(Unit));
  };
  uint32_t at = prefixIndex_.FindOrAdd(PrefixHash(prefix), added, same);
  if (at == FlatIndex::kNone) {
    prefixes_.push_back(Prefix{prefix.data(), uint32_t(prefix.size()), kNever});
    at = added;
  }
  if (prefixIndex_.Flooded()) Rekey();
  return at;
}

template <class Unit>
void Namespaces<Unit>::Rekey() {
  if (keyed_) return;
  keyed_ = true;
  prefixIndex_.Rehash([this](uint32_t i) { return PrefixHash(View(prefixes_[i].units, prefixes_[i].size)); });
}

template <class Unit>
typename Namespaces<Unit>::Name Namespaces<Unit>::Intern(Value v) {
  std::u16string_view wide;
  if constexpr (sizeof(Unit) == 2) {
    wide = v->units;
  } else {
    wide_.clear();
    AppendUtf16(wide_, v->units);
    wide = wide_;
  }
  const uint32_t found = uriIndex_.FindOrAdd(KeyedHashUnits(wide.data(), wide.size()), uint32_t(uris_.size()),
                                             [&](uint32_t i) { return *uris_[i] == wide; });
  Name name;
  if (found != FlatIndex::kNone) {
    name = uris_[found];
  } else {
    const char16_t* copy = arena_.Copy(wide.data(), wide.size());
    name = arena_.New<std::u16string_view>(copy, wide.size());
    uris_.push_back(name);
  }
  const_cast<NamespaceValue<Unit>*>(v)->interned = name;
  return name;
}

// Both forms of code units.
#define QUENLITH_INSTANTIATE(Unit) \
  template bool Namespaces<Unit>::DeclareChecked(View prefix, Value value, size_t mark); \
  template void Namespaces<Unit>::Index(); \
  template Namespaces<Unit>::Value Namespaces<Unit>::LookupIndexed(View prefix); \
  template void Namespaces<Unit>::RestoreTaken(size_t mark); \
  template uint32_t Namespaces<Unit>::FindOrAddPrefix(View prefix); \
  template void Namespaces<Unit>::Rekey(); \
  template Namespaces<Unit>::Name Namespaces<Unit>::Intern(Value v);
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
