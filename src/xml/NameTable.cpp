#include "xml/NameTable.h"

#include <bit>

namespace xml::detail {

namespace {

// Widens an ASCII name, the common case, eight and four bytes at a time; false when a byte is
// not ASCII (the units written are then to be discarded).
bool WidenAscii(std::string_view name, char16_t* wide) {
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
size_t WidenUtf8(std::string_view name, char16_t* wide) {
  char16_t* out = wide;
  for (const char* p = name.data(); p < name.data() + name.size();) {
    if (static_cast<unsigned char>(*p) < 0x80) *out++ = char16_t(*p++);
    else out = Utf<char16_t>::Put(out, Utf<char>::Decode(p));
  }
  return size_t(out - wide);
}

// The record in the arena, then the name's units: UTF-16 never needs more units than UTF-8 has
// bytes. A name in a namespace is the name part of a NamespacedName.
template <class Unit>
const ElementName* MakeRecord(std::basic_string_view<Unit> qname, const std::u16string_view* ns, Arena& arena) {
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

}  // namespace

template <class Unit>
typename NameTable<Unit>::Entry* NameTable<Unit>::Add(View qname, const std::u16string_view* ns, Arena& arena,
                                                      uint32_t firstColon, uint32_t lastColon) {
  Entry& e = entries_.Push();
  e = Entry{qname.data(), uint32_t(qname.size()), firstColon, lastColon, ns, MakeRecord(qname, ns, arena), nullptr, nullptr};
  if (index_.Flooded()) Rekey();
  return &e;
}

template <class Unit>
void NameTable<Unit>::Index() {
  indexed_ = true;
  index_.Reserve(2 * kListed);
  for (size_t i = 0; i < entries_.size(); ++i)
    index_.FindOrAdd(Hash(entries_[i].Name(), entries_[i].ns), uint32_t(i), [](uint32_t) { return false; });
}

template <class Unit>
void NameTable<Unit>::Rekey() {
  if (keyed_) return;
  keyed_ = true;
  index_.Rehash([this](uint32_t i) { return Hash(entries_[i].Name(), entries_[i].ns); });
}

// Both forms of code units.
#define QUENLITH_INSTANTIATE(Unit) \
  template NameTable<Unit>::Entry* NameTable<Unit>::Add(View qname, const std::u16string_view* ns, Arena& arena, uint32_t firstColon, uint32_t lastColon); \
  template void NameTable<Unit>::Rekey(); \
  template void NameTable<Unit>::Index();
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
