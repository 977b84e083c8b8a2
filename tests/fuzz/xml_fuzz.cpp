// Fuzzes the XML parser and the tag lookup: any input must parse or fail cleanly, and a
// parsed document must be walkable, with every text readable and every lookup answered.
#include <cstddef>
#include <cstdint>
#include <string>

#include "xml/Parser.h"
#include "xml/TagLookup.h"

namespace {

// Reads every node once, as a user of the DOM would; returns a checksum to keep it alive.
size_t Walk(const xml::Node* node) {
  size_t sum = 0;
  for (; node != nullptr; node = node->NextSibling()) {
    if (const xml::Element* e = xml::AsElement(node)) {
      sum += e->Name().size() + e->LocalName().size() + e->Prefix().size() + e->NamespaceURI().size();
      // Children are visited by the caller's loop over the first child chain below.
    } else if (const xml::CharacterData* c = xml::AsCharacterData(node)) {
      sum += c->Value().size();
    } else if (const xml::ProcessingInstruction* pi = xml::AsProcessingInstruction(node)) {
      sum += pi->Target().size() + pi->Data().size();
    }
  }
  return sum;
}

// Visits the whole tree without recursion: down the first children, then along siblings.
size_t WalkTree(const xml::Node* first) {
  size_t sum = 0;
  const xml::Node* level = first;
  while (level != nullptr) {
    sum += Walk(level);
    const xml::Node* next = nullptr;
    for (const xml::Node* n = level; n != nullptr && next == nullptr; n = n->NextSibling())
      if (const xml::Element* e = xml::AsElement(n)) next = e->FirstChild();
    level = next;
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  xml::ParseOptions options;
  options.requireRootElement = size % 2 == 0;
  const xml::ParseResult r = xml::Parse(bytes, options);
  if (r.document == nullptr) {
    if (!r.error || r.error->description.empty()) __builtin_trap();
    return 0;
  }
  volatile size_t sink = WalkTree(r.document->FirstChild());
  if (const xml::Element* root = r.document->DocumentElement()) {
    // The tag names: the two the program asks for, and the names of the root's children.
    std::u16string names[4] = {u"DataFileName", u"DeleteAfterLoad", u"", u""};
    int k = 2;
    for (const xml::Node* n = root->FirstChild(); n != nullptr && k < 4; n = n->NextSibling())
      if (const xml::Element* e = xml::AsElement(n)) names[k++] = std::u16string(e->LocalName());
    for (const std::u16string& name : names) {
      const xml::TagValue v = xml::LookupTag(*root, name);
      if (v.outcome == xml::TagOutcome::Text && v.text.empty()) __builtin_trap();
      sink = sink + v.text.size();
    }
  }
  (void)sink;
  return 0;
}
