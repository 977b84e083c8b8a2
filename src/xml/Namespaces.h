// The namespace bindings in scope while the document is read: a stack of declarations
// undone element by element. A declaration binds a prefix to a namespace name as the
// document writes it, with its keyed hash; the name is interned as UTF-16 only when an element
// is in it, so that declarations no element uses cost no table of their own. The prefix table
// is flat and keyed by the process's hash key: a prefix keeps one entry for the whole parse
// (undoing a declaration restores the entry's previous binding), so that a million
// declarations cost a million table entries, not a million insertions and removals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "xml/Arena.h"
#include "xml/FlatIndex.h"
#include "xml/Hashing.h"
#include "xml/Unicode.h"

namespace xml::detail {

inline constexpr std::u16string_view kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";
inline constexpr std::u16string_view kXmlnsNamespace = u"http://www.w3.org/2000/xmlns/";

// A namespace name as a declaration gives it (never empty), in the document's units, held by
// the arena; its UTF-16 form once an element needs it.
template <class Unit>
struct NamespaceValue {
  std::basic_string_view<Unit> units;
  uint64_t hash;
  const std::u16string_view* interned = nullptr;

  bool SameName(const NamespaceValue& other) const {
    return this == &other || (hash == other.hash && units == other.units);
  }
};

template <class Unit>
class Namespaces {
 public:
  using View = std::basic_string_view<Unit>;
  using Name = const std::u16string_view*;  // an interned namespace name; null for none
  using Value = const NamespaceValue<Unit>*;  // a bound namespace name; null for none

  explicit Namespaces(Arena& arena) : arena_(arena) {}
  Namespaces(const Namespaces&) = delete;
  Namespaces& operator=(const Namespaces&) = delete;

  Value Default() const { return default_; }
  // The name bound to a prefix, or null when it is not declared. "xml" is always bound.
  Value Lookup(View prefix) {
    if (prefix.size() == 3 && prefix[0] == Unit('x') && prefix[1] == Unit('m') && prefix[2] == Unit('l'))
      return &xml_;
    // A document uses one or two prefixes over and over: the last answer saves a keyed hash.
    if (prefix.size() == lastPrefix_.size() &&
        std::memcmp(prefix.data(), lastPrefix_.data(), prefix.size() * sizeof(Unit)) == 0)
      return lastValue_;
    const uint64_t h = KeyedHashUnits(prefix.data(), prefix.size());
    const uint32_t at = prefixIndex_.Find(h, [&](uint32_t i) { return prefixes_[i].prefix == prefix; });
    lastPrefix_ = prefix;
    lastValue_ = at == FlatIndex::kNone ? nullptr : prefixes_[at].current;
    return lastValue_;
  }

  // The value of a declaration (null for the empty name), held by the arena.
  Value Make(View uri) {
    if (uri.empty()) return nullptr;
    const Unit* copy = arena_.Copy(uri.data(), uri.size());
    return arena_.New<NamespaceValue<Unit>>(
        NamespaceValue<Unit>{View(copy, uri.size()), KeyedHashUnits(uri.data(), uri.size()), nullptr});
  }

  // The interned UTF-16 name of a bound value (null for none): equal names give the same.
  Name Interned(Value v) {
    if (v == nullptr) return nullptr;
    return v->interned != nullptr ? v->interned : Intern(v);
  }

 private:
  Name Intern(Value v) {
    std::u16string_view wide;
    if constexpr (sizeof(Unit) == 2) {
      wide = v->units;
    } else {
      wide_.clear();
      AppendUtf16(wide_, v->units);
      wide = wide_;
    }
    const uint32_t found = uriIndex_.FindOrAdd(v->hash, uint32_t(uris_.size()),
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

 public:
  size_t Mark() const { return bindings_.size(); }
  // Binds prefix (empty: the default namespace) to value (null: no namespace) until Restore.
  // False, binding nothing, when the prefix was declared again since mark: the same element
  // declares it twice.
  bool Declare(View prefix, Value value, size_t mark) {
    uint32_t* last;
    Value* slot;
    uint32_t entry = kDefault;
    if (prefix.empty()) {
      last = &defaultLast_;
      slot = &default_;
    } else {
      const uint64_t h = KeyedHashUnits(prefix.data(), prefix.size());
      entry = prefixIndex_.FindOrAdd(h, uint32_t(prefixes_.size()),
                                     [&](uint32_t i) { return prefixes_[i].prefix == prefix; });
      if (entry == FlatIndex::kNone) {
        entry = uint32_t(prefixes_.size());
        prefixes_.push_back(Prefix{prefix, nullptr, kNever});
      }
      last = &prefixes_[entry].lastBinding;
      slot = &prefixes_[entry].current;
      lastPrefix_ = View();
    }
    if (*last != kNever && *last >= mark) return false;
    bindings_.push_back(Binding{entry, *slot, *last});
    *last = uint32_t(bindings_.size() - 1);
    *slot = value;
    return true;
  }
  void Restore(size_t mark) {
    if (bindings_.size() > mark) Unwind(mark);
  }

 private:
  static constexpr uint32_t kNever = UINT32_MAX;    // no binding
  static constexpr uint32_t kDefault = UINT32_MAX;  // a binding of the default namespace
  struct Prefix {
    View prefix;           // as written (in the source or the DTD, which outlive the parse)
    Value current;         // null while it is not declared
    uint32_t lastBinding;  // the index of its latest binding in bindings_, or kNever
  };
  struct Binding {
    uint32_t prefix;  // index in prefixes_, or kDefault
    Value previous;
    uint32_t previousLast;
  };

  void Unwind(size_t mark) {
    while (bindings_.size() > mark) {
      const Binding& b = bindings_.back();
      if (b.prefix == kDefault) {
        default_ = b.previous;
        defaultLast_ = b.previousLast;
      } else {
        prefixes_[b.prefix].current = b.previous;
        prefixes_[b.prefix].lastBinding = b.previousLast;
      }
      bindings_.pop_back();
    }
    lastPrefix_ = View();
  }

  Arena& arena_;
  std::vector<Binding> bindings_;
  std::vector<Prefix> prefixes_;
  FlatIndex prefixIndex_;
  std::vector<Name> uris_;
  FlatIndex uriIndex_;
  std::u16string wide_;  // a namespace name in UTF-16, while it is interned
  Value default_ = nullptr;
  uint32_t defaultLast_ = kNever;
  View lastPrefix_;  // empty when nothing is kept (a prefix never is)
  Value lastValue_ = nullptr;
  // The xml prefix's, bound everywhere. No declaration may bind its name to another prefix,
  // so no other value ever names it, and its hash need not be a hash of it.
  static constexpr std::basic_string_view<Unit> XmlUnits() {
    if constexpr (sizeof(Unit) == 1) return "http://www.w3.org/XML/1998/namespace";
    else return u"http://www.w3.org/XML/1998/namespace";
  }
  NamespaceValue<Unit> xml_{XmlUnits(), 0, &kXml};
  // The xml prefix's namespace; no other prefix may bind it, so it is never interned.
  static constexpr std::u16string_view kXml = kXmlNamespace;
};

}  // namespace xml::detail
