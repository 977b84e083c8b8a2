// The namespace bindings in scope while the document is read: a stack of declarations
// undone element by element, and the interned namespace names that elements point to.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xml/Arena.h"
#include "xml/Hashing.h"

namespace xml::detail {

inline constexpr std::u16string_view kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";
inline constexpr std::u16string_view kXmlnsNamespace = u"http://www.w3.org/2000/xmlns/";

template <class Unit>
class Namespaces {
 public:
  using View = std::basic_string_view<Unit>;
  using Name = const std::u16string_view*;  // an interned namespace name; null for none

  explicit Namespaces(Arena& arena) : arena_(arena) {}

  Name Default() const { return default_; }
  // The name bound to a prefix, or null when it is not declared. "xml" is always bound.
  Name Lookup(View prefix) {
    if (prefix.size() == 3 && prefix[0] == Unit('x') && prefix[1] == Unit('m') && prefix[2] == Unit('l'))
      return &kXml;
    // A document uses one or two prefixes over and over: the last answer saves a keyed hash.
    if (prefix.size() == lastPrefix_.size() &&
        std::memcmp(prefix.data(), lastPrefix_.data(), prefix.size() * sizeof(Unit)) == 0)
      return lastName_;
    auto it = current_.find(prefix);
    lastPrefix_ = prefix;
    lastName_ = it == current_.end() ? nullptr : it->second;
    return lastName_;
  }

  size_t Mark() const { return bindings_.size(); }
  // The interned name for uri; null for the empty one.
  Name Intern(std::u16string_view uri) {
    if (uri.empty()) return nullptr;
    auto it = uris_.find(uri);
    if (it != uris_.end()) return it->second;
    const char16_t* copy = arena_.Copy(uri.data(), uri.size());
    Name name = arena_.New<std::u16string_view>(copy, uri.size());
    uris_.emplace(*name, name);
    return name;
  }

  // Binds prefix (empty: the default namespace) to name (null: no namespace) until Restore.
  void Declare(View prefix, Name name) {
    if (prefix.empty()) {
      bindings_.push_back(Binding{prefix, default_});
      default_ = name;
      return;
    }
    Name& slot = current_[prefix];
    bindings_.push_back(Binding{prefix, slot});
    slot = name;
    lastPrefix_ = View();
  }
  void Restore(size_t mark) {
    if (bindings_.size() > mark) Unwind(mark);
  }

 private:
  struct Binding {
    View prefix;
    Name previous;
  };

  void Unwind(size_t mark) {
    while (bindings_.size() > mark) {
      const Binding& b = bindings_.back();
      if (b.prefix.empty()) default_ = b.previous;
      else if (b.previous == nullptr) current_.erase(b.prefix);
      else current_[b.prefix] = b.previous;
      if (!b.prefix.empty()) lastPrefix_ = View();
      bindings_.pop_back();
    }
  }

  Arena& arena_;
  std::vector<Binding> bindings_;
  std::unordered_map<View, Name, KeyedHash> current_;
  std::unordered_map<std::u16string_view, Name, KeyedHash> uris_;
  Name default_ = nullptr;
  View lastPrefix_;  // empty when nothing is kept (a prefix never is)
  Name lastName_ = nullptr;
  // The xml prefix's namespace; no other prefix may bind it, so it is never interned.
  static constexpr std::u16string_view kXml = kXmlNamespace;
};

}  // namespace xml::detail
