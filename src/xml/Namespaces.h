// The namespace bindings in scope while the document is read: a stack of declarations
// undone element by element. A declaration binds a prefix to a namespace name as the document
// writes it; the name is interned as UTF-16 only when an element is in it, so that declarations
// no element uses cost no table of their own.
//
// Documents bind a few prefixes, and a lookup reads the newest bindings one by one. Only when
// more than a few are to be read does the prefix table take them over: a prefix keeps one
// entry there for the whole parse, which points to the prefix's binding in scope, and undoing a
// binding restores the entry, so that a million declarations cost a million entries, not a
// million insertions and removals; declarations that nothing looks up never reach the table.
// The table hashes fast and moves to the keyed hash when its index says that a probe run grew
// far longer than chance gives (FlatIndex.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "xml/Arena.h"
#include "xml/ByteRuns.h"
#include "xml/FlatIndex.h"
#include "xml/Hashing.h"
#include "xml/InlineStack.h"
#include "xml/Unicode.h"

namespace xml::detail {

inline constexpr std::u16string_view kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";
inline constexpr std::u16string_view kXmlnsNamespace = u"http://www.w3.org/2000/xmlns/";

// A namespace name as a declaration gives it (never empty), in the document's units, held by
// the source or the arena; its UTF-16 form once an element needs it. Kept small: a crafted tag
// makes a million of them.
template <class Unit>
struct NamespaceValue {
  const Unit* data;
  uint32_t size;
  uint32_t interned;  // its UTF-16 form's index in the interned names + 1; 0 until interned

  std::basic_string_view<Unit> Units() const { return {data, size}; }
  bool SameName(const NamespaceValue& other) const {
    return this == &other || (size == other.size && SameBytes(data, other.data, size * sizeof(Unit)));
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
  // The name bound to a prefix, or null when it is not declared. "xml" is always bound. A
  // caller that has the prefix's FastHash already gives it.
  Value Lookup(View prefix, uint64_t fastHash = 0) {
    if (prefix.size() == 3 && prefix[0] == Unit('x') && prefix[1] == Unit('m') && prefix[2] == Unit('l'))
      return &xml_;
    if (bindings_.size() - indexed_ > kUnindexed) Index();
    for (size_t i = bindings_.size(); i-- > indexed_;) {
      const Binding& b = bindings_[i];
      ++compared_;
      if (b.sizeOrEntry == prefix.size() && SameBytes(b.prefix, prefix.data(), prefix.size() * sizeof(Unit)))
        return b.value;
    }
    return indexed_ == 0 ? nullptr : LookupIndexed(prefix, fastHash);
  }

  // The name that a binding made since mark binds the prefix to, or null: for an element of
  // many attributes, whose prefixed ones mostly use its own declarations.
  Value LookupSince(View prefix, size_t mark, uint64_t fastHash) {
    // Mostly the newest binding, made by the attribute just before: the prefix's binding in scope.
    if (bindings_.size() > mark) {
      const Binding& b = bindings_.back();
      if (b.prefix != nullptr) {
        const uint32_t size = bindings_.size() <= indexed_ ? prefixes_[b.sizeOrEntry].size : b.sizeOrEntry;
        if (size == prefix.size() && SameBytes(b.prefix, prefix.data(), prefix.size() * sizeof(Unit))) return b.value;
      }
    }
    if (bindings_.size() - indexed_ > kUnindexed) Index();
    return LookupOlderSince(prefix, mark, fastHash);
  }

  // The unkeyed hash of a prefix, which the table uses until it moves to the keyed one.
  static uint64_t FastHash(View prefix) { return HashUnits(prefix.data(), prefix.size()); }
  // Whether the prefix table holds bindings, which lookups then read there.
  bool TableInUse() const { return indexed_ != 0; }
  // Starts loading what a later Lookup or DeclareChecked of the prefix of this FastHash reads
  // from the prefix table, when the table is in use (FlatIndex::Prefetch).
  void Prefetch(uint64_t fastHash) const {
    if (indexed_ != 0 && !keyed_) prefixIndex_.Prefetch(fastHash);
  }
  // Bindings that lookups read one by one, and slots of the prefix table examined: the work
  // that a document of many declarations drives up.
  size_t Probes() const { return compared_ + prefixIndex_.Probes(); }
  // Room in the table for this many more prefixes, for an element that declares many.
  void Reserve(size_t declarations) { prefixIndex_.Reserve(prefixes_.size() + declarations); }

  // The value of a declaration (null for the empty name), which lasts as long as the parse. A
  // view of the source or of entity text, which outlive the parse, is kept as it is; set `copy`
  // for any other.
  Value Make(View uri, bool copy) {
    if (uri.empty()) return nullptr;
    const Unit* data = copy ? arena_.Copy(uri.data(), uri.size()) : uri.data();
    NamespaceValue<Unit>& v = values_.Push();
    v = NamespaceValue<Unit>{data, uint32_t(uri.size()), 0};
    return &v;
  }

  // The interned UTF-16 name of a bound value (null for none): equal names give the same.
  Name Interned(Value v) {
    if (v == nullptr) return nullptr;
    if (v == &xml_) return &kXml;
    return v->interned != 0 ? uris_[v->interned - 1] : Intern(v);
  }

  // A fast hash of a value's name, equal for equal names.
  static uint64_t HashOf(Value v) { return HashUnits(v->data, v->size); }
  static uint64_t KeyedHashOf(Value v) { return KeyedHashUnits(v->data, v->size); }

  size_t Mark() const { return bindings_.size(); }
  // Binds prefix (empty: the default namespace) to value (null: no namespace) until Restore.
  void Declare(View prefix, Value value) {
    const auto i = uint32_t(bindings_.size());
    Binding& b = bindings_.Push();
    b.value = value;
    b.sizeOrEntry = uint32_t(prefix.size());
    if (prefix.empty()) {
      b.prefix = nullptr;
      b.previous = defaultLast_;
      defaultLast_ = i;
      default_ = value;
    } else {
      b.prefix = prefix.data();
    }
  }
  // The same for an element of many attributes, which finds a prefix declared twice by the
  // element (since mark) as it binds it: false, binding nothing, for the second declaration.
  // The table takes the binding over at once.
  bool DeclareChecked(View prefix, Value value, size_t mark, uint64_t fastHash = 0) {
    if (prefix.empty()) {
      if (defaultLast_ != kNever && defaultLast_ >= mark) return false;
      Declare(prefix, value);
      return true;
    }
    if (indexed_ != bindings_.size()) Index();
    uint32_t entry;
    Prefix& p = FindOrAddPrefix(prefix, fastHash, &entry);
    const uint32_t last = p.lastBinding;
    if (last != kNever && last >= mark) return false;
    const auto i = uint32_t(bindings_.size());
    bindings_.Push() = Binding{prefix.data(), value, entry, last};
    p.lastBinding = i;
    indexed_ = i + 1;
    return true;
  }
  void Restore(size_t mark) {
    // Bindings that the table never took over just go.
    while (bindings_.size() > mark) {
      const Binding& b = bindings_.back();
      if (b.prefix == nullptr || bindings_.size() <= indexed_) {
        RestoreTaken(mark);
        return;
      }
      bindings_.pop_back();
    }
  }

 private:
  static constexpr uint32_t kNever = UINT32_MAX;  // no binding
  // Bindings that a lookup reads one by one before the table takes them over.
  static constexpr size_t kUnindexed = 8;

  // 24 bytes: a crafted tag makes a million of them.
  struct Binding {
    const Unit* prefix;  // as written; null for the default namespace
    Value value;
    // The prefix's size (0 for the default namespace); once the table has taken the binding
    // over, the prefix's entry there instead, which holds the size.
    uint32_t sizeOrEntry;
    // The binding it hides: for the default namespace always, for a prefix once the table has
    // taken it over (kNever for none).
    uint32_t previous;
  };
  struct Prefix {
    const Unit* units;  // as written (in the source or the DTD, which outlive the parse)
    uint32_t size;
    uint32_t lastBinding;  // the index of its binding in scope in bindings_, or kNever
  };

  // The table takes over every binding that it does not hold yet.
  void Index();
  Value LookupIndexed(View prefix, uint64_t fastHash);
  // The prefix's binding in scope among those the table holds, or kNever.
  uint32_t IndexedBinding(View prefix, uint64_t fastHash);
  // Restore down to mark, when default bindings or ones the table holds are among them.
  void RestoreTaken(size_t mark);
  // The prefix's entry in the table, added when it has none; *entry is its index.
  Prefix& FindOrAddPrefix(View prefix, uint64_t fastHash, uint32_t* entry);
  // LookupSince past the newest binding.
  Value LookupOlderSince(View prefix, size_t mark, uint64_t fastHash);
  // The table's hash of the prefix; fastHash, when it is not 0, is the prefix's FastHash.
  uint64_t PrefixHash(View prefix, uint64_t fastHash = 0) const {
    if (keyed_) return KeyedHashUnits(prefix.data(), prefix.size());
    return fastHash != 0 ? fastHash : HashUnits(prefix.data(), prefix.size());
  }
  // After a run far longer than chance gives: the prefix table moves to the keyed hash for good.
  void Rekey();
  Name Intern(Value v);

  Arena& arena_;
  InlineStack<Binding, 8> bindings_;
  size_t indexed_ = 0;  // the bindings below this one are in the table
  size_t compared_ = 0;  // bindings that lookups read one by one
  InlineStack<Prefix, 4> prefixes_;
  FlatIndex prefixIndex_;
  bool keyed_ = false;
  // The values of the declarations read so far: items of the stack never move.
  InlineStack<NamespaceValue<Unit>, 4> values_;
  std::vector<Name> uris_;
  FlatIndex uriIndex_;  // under the keyed hash
  std::u16string wide_;  // a namespace name in UTF-16, while it is interned
  Value default_ = nullptr;
  uint32_t defaultLast_ = kNever;
  // The xml prefix's, bound everywhere. No declaration may bind its name to another prefix,
  // so no other value ever names it.
  static constexpr std::basic_string_view<Unit> XmlUnits() {
    if constexpr (sizeof(Unit) == 1) return "http://www.w3.org/XML/1998/namespace";
    else return u"http://www.w3.org/XML/1998/namespace";
  }
  static constexpr std::basic_string_view<Unit> kXmlUnits = XmlUnits();
  NamespaceValue<Unit> xml_{kXmlUnits.data(), uint32_t(kXmlUnits.size()), 0};
  // The xml prefix's namespace; no other prefix may bind it, so it is never interned.
  static constexpr std::u16string_view kXml = kXmlNamespace;
};

}  // namespace xml::detail
