// Crafted documents that once cost the XML parser time out of all proportion to their size,
// each beside an ordinary twin of the same shape and size. Shared by the unit tests that bound
// the parser's work and by the benchmark that times it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xml/Hashing.h"

namespace testing_support {

// A DTD whose entity of 100,000 characters, referenced ten times, makes a 1 MB default for
// the attribute `attribute` of every element e, then `elements` empty elements e. With
// "xmlns" each element receives a default namespace declaration of 1 MB; with an ordinary
// name of the same length ("title") it is the same file with an ordinary default.
inline std::string DefaultedAttributeDocument(size_t elements, const std::string& attribute = "xmlns") {
  std::string doc = "<!DOCTYPE r [<!ENTITY a \"" + std::string(100000, 'x') + "\"><!ATTLIST e " + attribute +
                    " CDATA \"";
  for (int i = 0; i < 10; ++i) doc += "&a;";
  doc += "\">]><r>";
  doc.reserve(doc.size() + elements * 4 + 4);
  for (size_t i = 0; i < elements; ++i) doc += "<e/>";
  return doc + "</r>";
}

// `count` distinct names of `length` characters (at least 7). With `colliding`, the parser's
// fast, unkeyed name hash puts every one of them within the first 64 slots of a table of
// 2^bits slots, and so of every smaller one, where bits is the smallest size that holds them
// all at the name table's load: under linear probing they make one run, and each new name
// walks all of it. Otherwise they are ordinary numbered names.
inline std::vector<std::string> ElementNames(size_t count, size_t length, bool colliding) {
  size_t bits = 4;
  while ((size_t(1) << bits) < 2 * count + 2) ++bits;
  const uint64_t homeMask = (uint64_t(1) << bits) - 1;
  std::vector<std::string> names;
  names.reserve(count);
  std::string name(length, '0');
  name[0] = colliding ? 'c' : 'n';
  for (uint64_t serial = 0; names.size() < count; ++serial) {
    // The serial in base 36 in the name's last characters.
    uint64_t rest = serial;
    for (size_t k = length; k-- > 1;) {
      const auto digit = unsigned(rest % 36);
      name[k] = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
      rest /= 36;
    }
    if (colliding && (xml::detail::HashUnits(name.data(), name.size()) & homeMask) >= 64) continue;
    names.push_back(name);
  }
  return names;
}

// Every name once as an empty element, then the last one `uses` more times, inside a root.
inline std::string ElementNamesDocument(const std::vector<std::string>& names, size_t uses) {
  std::string doc = "<r>";
  for (const std::string& name : names) doc += "<" + name + "/>";
  const std::string last = "<" + names.back() + "/>";
  doc.reserve(doc.size() + uses * last.size() + 4);
  for (size_t i = 0; i < uses; ++i) doc += last;
  return doc + "</r>";
}

}  // namespace testing_support
