/*
 * Does the name table's less common work: widening names that are not all ASCII, filling the index
 * from the listed names, and moving it to the keyed hash.
 */
#include "xml/NameTable.h"

namespace xml::detail {

size_t WidenUtf8(std::string_view name, char16_t* wide) {
  char16_t* out = wide;
  for (const char* p = name.data(); p < name.data() + name.size();) {
    if (static_cast<unsigned char>(*p) < 0x80) *out++ = char16_t(*p++);
    else out = Utf<char16_t>::Put(out, Utf<char>::Decode(p));
  }
  return size_t(out - wide);
}

template <class Unit>
void NameTable<Unit>::Index() {
  indexed_ = true;
  index_.Reserve(2 * kListed);
  // The listed names are distinct, so none is compared, and each goes in under its own number in
  // entries_.
  for (size_t i = 0; i < entries_.size(); ++i)
    index_.FindOrAdd(Hash(entries_[i].Name(), entries_[i].ns), uint32_t(i), [](uint32_t) { return false; });
}

template <class Unit>
void NameTable<Unit>::Rekey() {
  if (keyed_) return;
  // Set first, because Hash reads it while the index rehashes.
  keyed_ = true;
  index_.Rehash([this](uint32_t i) { return Hash(entries_[i].Name(), entries_[i].ns); });
}

// Both forms of code units.
#define QUENLITH_INSTANTIATE(Unit) \
  template void NameTable<Unit>::Rekey(); \
  template void NameTable<Unit>::Index();
QUENLITH_INSTANTIATE(char)
QUENLITH_INSTANTIATE(char16_t)
#undef QUENLITH_INSTANTIATE

}  // namespace xml::detail
