// Parsing speed and memory of the XML parser beside expat (namespaces on), libxml2 (tree and
// SAX2) and the two in-place DOM parsers of the system, rapidxml and pugixml (which skip
// namespaces and several well-formedness checks), on a small descriptor and 1 MB and 20 MB
// descriptor-like documents, UTF-8 and UTF-16 (20 MB also big-endian); the parser on
// descriptors in Shift_JIS and windows-1251 beside the same text in UTF-8; namespace-heavy and
// other crafted documents beside ordinary ones of the same shape or size.
//
//   xml_bench [--filter=REGEX] [--rounds=N]
//       paired rounds: in each round every parser of a group parses once (a small document a
//       batch of times), in an order that turns round by round. Printed per parser: the
//       fastest round, the median, and the median of the per-round ratios of its time per byte
//       to the group's first entry's, with their quartiles (the spread shows the noise). The
//       default groups are the ones of the parser's goals; --filter=. runs every group.
//   xml_bench --once=PARSER:DOCUMENT   one parse (after a warm-up one), counted by callgrind
//                                      under valgrind --tool=callgrind --collect-atstart=no;
//                                      --loops=N repeats it (for perf stat)
//   PARSER: quenlith, expat, libxml2-tree, libxml2-sax2, rapidxml, pugixml; DOCUMENT: a name
//   the groups use, e.g. --once=quenlith:20mb-utf8, --once=quenlith:small-shift_jis.
//
// The parser is timed as the program uses it: on a buffer of its own (the program reads the
// file into one), which is made before the clock starts; rapidxml and pugixml likewise get a
// copy to parse in place. Tearing the document down is timed with every parser.
#include <expat.h>
#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <malloc.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <pugixml.hpp>
#include <rapidxml/rapidxml.hpp>
#include <regex>
#include <string>
#include <vector>

#include "HostileXml.h"
#include "xml/Blocks.h"
#include "xml/Parser.h"

// Heap bytes in use and their peak while gCounting is set, for the memory figure of this
// parser: every operator new (plain, array, aligned, nothrow) is counted at its usable size,
// malloc's own per-chunk header is not, nor is the stack. The parser allocates through operator
// new, and its large tables and stacks as blocks mapped on their own, which it reports
// (xml/Blocks.h); the other parsers use malloc directly and are not measured.
namespace {
bool gCounting = false;
size_t gInUse = 0, gPeak = 0;
void* Counted(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  if (gCounting) {
    gInUse += malloc_usable_size(p);
    if (gInUse > gPeak) gPeak = gInUse;
  }
  return p;
}
// The parser's large blocks, which it reports.
void CountLargeBlock(ptrdiff_t bytes) {
  if (!gCounting) return;
  gInUse += size_t(bytes);
  if (gInUse > gPeak) gPeak = gInUse;
}
}  // namespace
void* operator new(size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
void operator delete(void* p) noexcept {
  if (p != nullptr && gCounting) gInUse -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void* operator new(size_t size, std::align_val_t align) {
  const size_t a = size_t(align);
  return Counted(std::aligned_alloc(a, (size + a - 1) / a * a));
}
void operator delete(void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { operator delete(p); }
void* operator new[](size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete[](void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { operator delete(p); }
void* operator new[](size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

// A descriptor as a host writes it.
std::string SmallDescriptor() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<generalcourse>\r\n"
         "  <!-- hand-over written by the host application -->\r\n"
         "  <DataFileName>run.dat</DataFileName>\r\n"
         "  <DeleteAfterLoad>true</DeleteAfterLoad>\r\n"
         "  <Title>Week 1 &amp; 2</Title>\r\n"
         "  <Course>Introduction</Course>\r\n"
         "  <Created>2024-06-11 09:30</Created>\r\n"
         "  <Owner>host</Owner>\r\n"
         "</generalcourse>\r\n";
}

// Records in the descriptor's style up to about size bytes.
std::string LargeDescriptor(size_t size) {
  std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<generalcourse xmlns:q=\"urn:quenlith:course\">\n";
  for (int i = 1; doc.size() < size; ++i) {
    const std::string nl = i % 2 == 0 ? "\r\n" : "\n";
    const std::string n = std::to_string(i);
    doc += "  <!-- record " + n + ": written by the host -->" + nl;
    doc += "  <Record id=\"" + n + "\" kind='lesson'>" + nl;
    doc += "    <DataFileName>run-" + n + ".dat</DataFileName>" + nl;
    doc += "    <DeleteAfterLoad>" + std::string(i % 3 ? "true" : "false") + "</DeleteAfterLoad>" + nl;
    doc += "    <Title>Week " + n + " &amp; notes &#x263A; &lt;draft&gt; Gr\xC3\xB6\xC3\x9F" "e</Title>" + nl;
    doc += std::string("    <Notes><![CDATA[raw <text> & more]]></Notes>") + nl;
    doc += "    <q:Detail q:lang=\"en\">Longer text about the record, with mixed   white space\tand" +
           nl + "      a second line.</q:Detail>" + nl;
    doc += "    <Empty/>" + nl + "  </Record>" + nl;
  }
  doc += "</generalcourse>\n";
  return doc;
}

// The same document in UTF-16 (little endian unless asked, with its byte-order mark).
std::string ToUtf16(const std::string& utf8, bool bigEndian = false) {
  std::u16string wide;
  const std::string decl = "encoding=\"UTF-8\"";
  std::string text = utf8;
  text.replace(text.find(decl), decl.size(), "encoding=\"UTF-16\"");
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t c;
    int n;
    if (b < 0x80) { c = b; n = 1; }
    else if (b < 0xE0) { c = b & 0x1F; n = 2; }
    else if (b < 0xF0) { c = b & 0x0F; n = 3; }
    else { c = b & 0x07; n = 4; }
    for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    if (c >= 0x10000) {
      wide.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      wide.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(char16_t(c));
    }
  }
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : wide) {
    bytes.push_back(char(bigEndian ? u >> 8 : u & 0xFF));
    bytes.push_back(char(bigEndian ? u & 0xFF : u >> 8));
  }
  return bytes;
}

// ---- Crafted documents beside ordinary twins of the same shape and size -----------------
// xmlns-default: every element receives a defaulted namespace declaration of 1 MB (an entity
// of 100,000 characters referenced ten times), 8000 elements, 132 KB; title-default is the
// same file with the default given to an ordinary attribute. colliding-names: 10,000 names
// that the fast name hash puts in one run of slots, then the last one used 1,000,000 times,
// 13 MB; ordinary-names has numbered names of the same length in the same shape. Each name
// also serves --once, e.g. --once=quenlith:colliding-names.
const std::string* HostileDocument(const std::string& name) {
  static std::map<std::string, std::string> docs;
  auto it = docs.find(name);
  if (it != docs.end()) return &it->second;
  std::string doc;
  if (name == "xmlns-default" || name == "title-default")
    doc = testing_support::DefaultedAttributeDocument(8000, name == "xmlns-default" ? "xmlns" : "title");
  else if (name == "colliding-names" || name == "ordinary-names")
    doc = testing_support::ElementNamesDocument(
        testing_support::ElementNames(10000, 10, name == "colliding-names"), 1000000);
  else
    return nullptr;
  return &docs.emplace(name, std::move(doc)).first->second;
}

// ---- End of the crafted documents ------------------------------------------------------
// ---- Descriptors in a legacy code page, beside the same text in UTF-8 ----------------------
// "20mb-shift_jis", "20mb-windows-1251" and "20mb-windows-1252" are about 20 MB in their code
// page; the "-as-utf8" twins hold the same text in UTF-8. "small-..." is the small
// descriptor's shape with a title in the script. The code-page forms are made with iconv.

struct Script {
  const char* declared;   // the encoding's name in the declaration and in the document's name
  const char* iconvName;
  const char* lang;
  const char* title;      // UTF-8 texts
  const char* text;
  double utf8PerByte;     // UTF-8 bytes per byte in the code page, for these records
};
// The Japanese holds characters whose second byte in Shift_JIS is 0x5C (表, ソ, 十, 能).
constexpr Script kScripts[] = {
    {"Shift_JIS", "CP932", "ja",
     "\xE8\xA1\xA8\xE7\xA4\xBA\xE3\x82\xBD\xE5\x8D\x81\xE8\x83\xBD",  // 表示ソ十能
     "\xE8\xA8\x98\xE9\x8C\xB2\xE3\x81\xAB\xE3\x81\xA4\xE3\x81\x84\xE3\x81\xA6\xE3\x81\xAE"
     "\xE9\x95\xB7\xE3\x81\x84\xE6\x96\x87\xE7\xAB\xA0\xE3\x80\x81\xE7\xA9\xBA\xE7\x99\xBD"
     "\xE3\x81\x8C   \xE6\xB7\xB7\xE3\x81\x98\xE3\x82\x8B\t\xE4\xBA\x8C\xE8\xA1\x8C"
     "\xE7\x9B\xAE\xE3\x80\x82",  // 記録についての長い文章、空白が   混じる\t二行目。
     1.186},
    {"windows-1251", "CP1251", "ru", "\xD0\x9D\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x8F",  // Неделя
     "\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB9 \xD1\x82\xD0\xB5\xD0\xBA"
     "\xD1\x81\xD1\x82 \xD0\xBE \xD0\xB7\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8,   "
     "\xD1\x81\xD0\xBE\t\xD0\xB2\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB9 "
     "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xBE\xD0\xB9.",  // Длинный текст о записи,   со\tвторой строкой.
     1.286},
    {"windows-1252", "CP1252", "fr", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x80\x9C" "caf\xC3\xA9\xE2\x80\x9D",  // Größe “café”
     "Les \xC3\xA9l\xC3\xA8ves \xC3\xA9tudient \xC3\xA0 l'\xC3\xA9" "cole,   na\xC3\xAFve\tfa\xC3\xA7" "ade "
     "\xE2\x80\x94 d\xC3\xA9j\xC3\xA0 vu \xE2\x82\xAC.",  // Les élèves étudient à l'école,   naïve\tfaçade — déjà vu €.
     1.145},
};

// Records in the descriptor's style in the script, in UTF-8, up to about size bytes in its
// code page.
std::string ScriptDescriptor(const Script& script, size_t size) {
  const std::string title = script.title, text = script.text;
  std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<generalcourse xmlns:q=\"urn:quenlith:course\">\n";
  const auto utf8Size = size_t(double(size) * script.utf8PerByte);
  for (int i = 1; doc.size() < utf8Size; ++i) {
    const std::string nl = i % 2 == 0 ? "\r\n" : "\n";
    const std::string n = std::to_string(i);
    doc += "  <!-- " + title + " " + n + " -->" + nl;
    doc += "  <Record id=\"" + n + "\" kind='" + title + "'>" + nl;
    doc += "    <DataFileName>run-" + n + ".dat</DataFileName>" + nl;
    doc += "    <Title>" + title + " " + n + " &amp; &lt;" + title + "&gt;</Title>" + nl;
    doc += "    <q:Detail q:lang=\"" + std::string(script.lang) + "\">" + text + nl + "      " + text + "</q:Detail>" + nl;
    doc += "    <Empty/>" + nl + "  </Record>" + nl;
  }
  doc += "</generalcourse>\n";
  return doc;
}

std::string ToCodePage(std::string utf8, const Script& script) {
  const std::string decl = "encoding=\"UTF-8\"";
  utf8.replace(utf8.find(decl), decl.size(), std::string("encoding=\"") + script.declared + "\"");
  const iconv_t cd = iconv_open(script.iconvName, "UTF-8");
  std::string out(utf8.size(), '\0');
  char* in = utf8.data();
  char* put = out.data();
  size_t inLeft = utf8.size(), room = out.size();
  if (cd == reinterpret_cast<iconv_t>(-1) || iconv(cd, &in, &inLeft, &put, &room) == size_t(-1)) {
    std::fprintf(stderr, "cannot write %s\n", script.declared);
    std::exit(2);
  }
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

// The document of a name of this block, or nullopt.
std::optional<std::string> CodePageDocument(const std::string& name) {
  for (const Script& script : kScripts) {
    std::string declared = script.declared;
    for (char& c : declared) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name.find("-" + declared) == std::string::npos) continue;
    const bool small = name.rfind("small", 0) == 0;
    std::string utf8 = small ? SmallDescriptor() : ScriptDescriptor(script, size_t(20) << 20);
    if (small) {
      const std::string title = "Week 1 &amp; 2";
      utf8.replace(utf8.find(title), title.size(), script.title);
    }
    return name.find("-as-utf8") != std::string::npos ? utf8 : ToCodePage(utf8, script);
  }
  return std::nullopt;
}

// ---- end of the legacy code-page block ------------------------------------------------------

// ---- Namespace-heavy shapes beside an ordinary document of the same size -----------------
// xmlns-flat: 1,000,000 declarations xmlns:pN="urn:N" on one element, each used by one
// attribute pN:a. xmlns-nested: 1,000,000 nested elements each declaring one prefix. Their
// "-ordinary" twins are the descriptor-like documents of the same size.
std::string NamespaceDocument(bool flat, int count) {
  std::string doc = "<r";
  if (flat) {
    for (int i = 1; i <= count; ++i) {
      const std::string n = std::to_string(i);
      doc += " xmlns:p" + n + "=\"urn:" + n + "\" p" + n + ":a=\"v\"";
    }
    return doc + "/>";
  }
  doc += ">";
  for (int i = 1; i <= count; ++i) doc += "<e xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\">";
  for (int i = 1; i <= count; ++i) doc += "</e>";
  return doc + "</r>";
}

const std::string& Document(const std::string& name);

std::optional<std::string> NamespaceShape(const std::string& name) {
  for (const bool flat : {true, false}) {
    const std::string shape = flat ? "xmlns-flat" : "xmlns-nested";
    if (name == shape) return NamespaceDocument(flat, 1000000);
    if (name == shape + "-ordinary") return LargeDescriptor(Document(shape).size());
  }
  return std::nullopt;
}
// ---- End of the namespace-heavy shapes -----------------------------------------------------

const std::string& Document(const std::string& name) {
  if (const std::string* hostile = HostileDocument(name)) return *hostile;
  static std::map<std::string, std::string> docs;
  auto it = docs.find(name);
  if (it != docs.end()) return it->second;
  if (auto legacy = CodePageDocument(name)) return docs.emplace(name, std::move(*legacy)).first->second;
  if (auto shape = NamespaceShape(name)) return docs.emplace(name, std::move(*shape)).first->second;
  std::string base;
  if (name.rfind("small", 0) == 0) base = SmallDescriptor();
  else if (name.rfind("1mb", 0) == 0) base = LargeDescriptor(1 << 20);
  else base = LargeDescriptor(20 << 20);
  if (name.find("utf16") != std::string::npos) base = ToUtf16(base, name.find("utf16be") != std::string::npos);
  return docs.emplace(name, std::move(base)).first->second;
}

// ---- Parsers ----------------------------------------------------------------------------
struct SaxCounts {
  size_t elements = 0, characters = 0;
};

void XMLCALL ExpatStart(void* d, const XML_Char*, const XML_Char**) { ++static_cast<SaxCounts*>(d)->elements; }
void XMLCALL ExpatEnd(void*, const XML_Char*) {}
void XMLCALL ExpatText(void* d, const XML_Char*, int n) { static_cast<SaxCounts*>(d)->characters += size_t(n); }

bool ParseExpat(const std::string& bytes) {
  SaxCounts counts;
  XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
  XML_SetUserData(parser, &counts);
  XML_SetElementHandler(parser, ExpatStart, ExpatEnd);
  XML_SetCharacterDataHandler(parser, ExpatText);
  const bool ok = XML_Parse(parser, bytes.data(), int(bytes.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  volatile size_t sink = counts.elements + counts.characters;
  (void)sink;
  return ok;
}

bool ParseLibxml2Tree(const std::string& bytes) {
  xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
  const bool ok = doc != nullptr;
  xmlFreeDoc(doc);
  return ok;
}

void SaxStart(void* d, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
              const xmlChar**) {
  ++static_cast<SaxCounts*>(d)->elements;
}
void SaxEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void SaxText(void* d, const xmlChar*, int n) { static_cast<SaxCounts*>(d)->characters += size_t(n); }

bool ParseLibxml2Sax(const std::string& bytes) {
  xmlSAXHandler handler;
  std::memset(&handler, 0, sizeof handler);
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = SaxStart;
  handler.endElementNs = SaxEnd;
  handler.characters = SaxText;
  handler.ignorableWhitespace = SaxText;
  SaxCounts counts;
  xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), int(bytes.size()));
  if (ctxt == nullptr) return false;
  xmlSAXHandlerPtr old = ctxt->sax;
  ctxt->sax = &handler;
  ctxt->userData = &counts;
  xmlCtxtUseOptions(ctxt, XML_PARSE_HUGE);
  xmlParseDocument(ctxt);
  const bool ok = ctxt->wellFormed != 0;
  ctxt->sax = old;
  ctxt->userData = nullptr;
  xmlFreeParserCtxt(ctxt);
  volatile size_t sink = counts.elements + counts.characters;
  (void)sink;
  return ok;
}

// rapidxml and pugixml parse a buffer of their own in place, with their default options.
// rapidxml reads UTF-16 as 16-bit units after the byte-order mark; pugixml converts UTF-16.
bool ParseRapidxml(std::string& bytes) {
  try {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
      bytes.append(2, '\0');  // a zero unit after the text, in the room the buffer has
      rapidxml::xml_document<char16_t> doc;
      doc.parse<0>(reinterpret_cast<char16_t*>(bytes.data()) + 1);
      return doc.first_node() != nullptr;
    }
    rapidxml::xml_document<char> doc;
    doc.parse<0>(bytes.data());
    return doc.first_node() != nullptr;
  } catch (const rapidxml::parse_error&) {
    return false;
  }
}

bool ParsePugixml(std::string& bytes) {
  pugi::xml_document doc;
  return doc.load_buffer_inplace(bytes.data(), bytes.size());
}

enum class Parser { Quenlith, Expat, Libxml2Tree, Libxml2Sax2, Rapidxml, Pugixml };

std::optional<Parser> ParserNamed(const std::string& name) {
  static const std::map<std::string, Parser> kNames = {
      {"quenlith", Parser::Quenlith},         {"expat", Parser::Expat},       {"libxml2-tree", Parser::Libxml2Tree},
      {"libxml2-sax2", Parser::Libxml2Sax2}, {"rapidxml", Parser::Rapidxml}, {"pugixml", Parser::Pugixml}};
  auto it = kNames.find(name);
  if (it == kNames.end()) return std::nullopt;
  return it->second;
}

// Whether the parser takes a buffer of its own (made before the clock starts).
bool TakesOwnBuffer(Parser p) { return p == Parser::Quenlith || p == Parser::Rapidxml || p == Parser::Pugixml; }

// A buffer of the parser's own, as the program's file reading makes it (xml::DocumentBuffer),
// with room for two bytes more, which rapidxml appends to UTF-16.
std::string OwnBuffer(const std::string& doc) {
  std::string copy = xml::DocumentBuffer(doc.size() + 1);
  copy.assign(doc);
  return copy;
}

// One parse; buffer is the parser's own copy for those that take one.
bool ParseWith(Parser p, const std::string& doc, std::string& buffer) {
  switch (p) {
    case Parser::Quenlith: return xml::Parse(std::move(buffer)).document != nullptr;
    case Parser::Expat: return ParseExpat(doc);
    case Parser::Libxml2Tree: return ParseLibxml2Tree(doc);
    case Parser::Libxml2Sax2: return ParseLibxml2Sax(doc);
    case Parser::Rapidxml: return ParseRapidxml(buffer);
    case Parser::Pugixml: return ParsePugixml(buffer);
  }
  return false;
}

// ---- Paired rounds ----------------------------------------------------------------------
struct Entry {
  std::string label;
  Parser parser;
  std::string document;
};
struct Group {
  std::string name;
  std::vector<Entry> entries;  // ratios are against the first
  bool byDefault;
};

std::vector<Entry> AllParsers(const std::string& doc) {
  return {{"quenlith", Parser::Quenlith, doc},       {"expat", Parser::Expat, doc},
          {"libxml2-sax2", Parser::Libxml2Sax2, doc}, {"libxml2-tree", Parser::Libxml2Tree, doc},
          {"rapidxml", Parser::Rapidxml, doc},       {"pugixml", Parser::Pugixml, doc}};
}

std::vector<Group> Groups() {
  std::vector<Group> groups;
  for (const char* doc : {"small-utf8", "small-utf16", "1mb-utf8", "1mb-utf16", "20mb-utf8", "20mb-utf16"})
    groups.push_back({doc, AllParsers(doc), true});
  for (const char* script : {"shift_jis", "windows-1251"}) {
    const std::string small = std::string("small-") + script;
    groups.push_back({small,
                      {{"quenlith, text in UTF-8", Parser::Quenlith, small + "-as-utf8"},
                       {"quenlith", Parser::Quenlith, small},
                       {"libxml2-tree", Parser::Libxml2Tree, small}},
                      true});
  }
  for (const char* shape : {"xmlns-flat", "xmlns-nested"})
    groups.push_back({shape,
                      {{"quenlith, ordinary document", Parser::Quenlith, std::string(shape) + "-ordinary"},
                       {"quenlith", Parser::Quenlith, shape}},
                      true});
  // UTF-16 in the other byte order than the machine's, turned round before the parse.
  groups.push_back({"20mb-utf16be",
                    {{"quenlith, little-endian", Parser::Quenlith, "20mb-utf16"},
                     {"quenlith", Parser::Quenlith, "20mb-utf16be"},
                     {"expat", Parser::Expat, "20mb-utf16be"}},
                    false});
  for (const char* script : {"shift_jis", "windows-1251", "windows-1252"}) {
    const std::string large = std::string("20mb-") + script;
    groups.push_back({large,
                      {{"quenlith, text in UTF-8", Parser::Quenlith, large + "-as-utf8"},
                       {"quenlith", Parser::Quenlith, large},
                       {"libxml2-sax2", Parser::Libxml2Sax2, large}},
                      false});
  }
  for (const auto& [crafted, twin] : {std::pair{"xmlns-default", "title-default"}, {"colliding-names", "ordinary-names"}})
    groups.push_back({crafted,
                      {{std::string("quenlith, ") + twin, Parser::Quenlith, twin},
                       {"quenlith", Parser::Quenlith, crafted},
                       {"expat", Parser::Expat, crafted},
                       {"libxml2-sax2", Parser::Libxml2Sax2, crafted}},
                      false});
  return groups;
}

using Clock = std::chrono::steady_clock;

// Seconds per parse of a batch of `count` parses.
double TimeBatch(const Entry& e, size_t count, bool* accepted) {
  const std::string& doc = Document(e.document);
  std::vector<std::string> buffers(TakesOwnBuffer(e.parser) ? count : 1);
  if (TakesOwnBuffer(e.parser))
    for (std::string& b : buffers) b = OwnBuffer(doc);
  const Clock::time_point start = Clock::now();
  for (size_t i = 0; i < count; ++i) *accepted &= ParseWith(e.parser, doc, buffers[TakesOwnBuffer(e.parser) ? i : 0]);
  return std::chrono::duration<double>(Clock::now() - start).count() / double(count);
}

// The peak heap of one parse by this parser, as a multiple of the document's size.
double PeakTimesFile(const std::string& doc) {
  std::string buffer = OwnBuffer(doc);
  gInUse = gPeak = 0;
  xml::detail::ObserveLargeBlocks(CountLargeBlock);
  gCounting = true;
  gInUse = malloc_usable_size(buffer.data());  // the buffer the program hands over
  xml::Parse(std::move(buffer));
  gCounting = false;
  return double(gPeak) / double(doc.size());
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * double(v.size() - 1);
  const auto lo = size_t(at);
  const size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

std::string Duration(double seconds) {
  char text[32];
  if (seconds < 1e-3) std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
  else std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  return text;
}

void RunGroup(const Group& g, int rounds) {
  const size_t n = g.entries.size();
  std::vector<size_t> batch(n);
  bool accepted = true;
  for (size_t k = 0; k < n; ++k) {
    // A batch of about 2 ms, after a warm-up parse.
    const double once = TimeBatch(g.entries[k], 1, &accepted);
    batch[k] = std::clamp<size_t>(size_t(2e-3 / std::max(once, 1e-9)), 1, 20000);
  }
  std::vector<std::vector<double>> times(n), ratios(n);
  for (int r = 0; r < rounds; ++r) {
    std::vector<double> t(n);
    for (size_t i = 0; i < n; ++i) {  // the order turns round by round
      const size_t k = (i + size_t(r)) % n;
      t[k] = TimeBatch(g.entries[k], batch[k], &accepted);
    }
    const double firstPerByte = t[0] / double(Document(g.entries[0].document).size());
    for (size_t k = 0; k < n; ++k) {
      times[k].push_back(t[k]);
      ratios[k].push_back(t[k] / double(Document(g.entries[k].document).size()) / firstPerByte);
    }
  }
  std::printf("\n%s: %d rounds%s\n", g.name.c_str(), rounds, accepted ? "" : "  (A DOCUMENT WAS REJECTED)");
  std::printf("  %-30s %12s %11s %10s %12s %8s\n", "parser", "bytes", "fastest", "median", "per byte / 1st",
              "spread");
  for (size_t k = 0; k < n; ++k) {
    const Entry& e = g.entries[k];
    const std::string& doc = Document(e.document);
    const double fastest = *std::min_element(times[k].begin(), times[k].end());
    std::printf("  %-30s %12zu %11s %10s %12.2f %3.2f-%.2f", e.label.c_str(), doc.size(), Duration(fastest).c_str(),
                Duration(Quantile(times[k], 0.5)).c_str(), Quantile(ratios[k], 0.5), Quantile(ratios[k], 0.25),
                Quantile(ratios[k], 0.75));
    if (e.parser == Parser::Quenlith) std::printf("   peak %.2f x file", PeakTimesFile(doc));
    std::printf("\n");
  }
  std::fflush(stdout);
}

int RunOnce(const std::string& request, long loops) {
  const size_t colon = request.find(':');
  const std::optional<Parser> parser = ParserNamed(request.substr(0, colon));
  if (!parser || colon == std::string::npos) {
    std::fprintf(stderr, "unknown parser in %s\n", request.c_str());
    return 2;
  }
  const std::string docName = request.substr(colon + 1);
  const std::string& doc = Document(docName);
  xmlInitParser();
  std::string buffer = OwnBuffer(doc);
  ParseWith(*parser, doc, buffer);  // warm-up: first calls resolve symbols and fill caches
  bool ok = true;
  for (long i = 0; i < loops; ++i) {
    buffer = OwnBuffer(doc);
    CALLGRIND_TOGGLE_COLLECT;
    ok = ParseWith(*parser, doc, buffer) && ok;
    CALLGRIND_TOGGLE_COLLECT;
  }
  std::printf("%s %s: %zu bytes, %s\n", request.substr(0, colon).c_str(), docName.c_str(), doc.size(),
              ok ? "accepted" : "rejected");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  long loops = 1;
  int rounds = 15;
  std::string filter;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--loops=", 0) == 0) loops = std::atol(arg.c_str() + 8);
    else if (arg.rfind("--rounds=", 0) == 0) rounds = std::max(1, std::atoi(arg.c_str() + 9));
    else if (arg.rfind("--filter=", 0) == 0) filter = arg.substr(9);
  }
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--once=", 7) == 0) return RunOnce(argv[i] + 7, loops);
  xmlInitParser();
  const std::regex pattern(filter.empty() ? "." : filter);
  for (const Group& g : Groups())
    if (filter.empty() ? g.byDefault : std::regex_search(g.name, pattern)) RunGroup(g, rounds);
  xmlCleanupParser();
  return 0;
}
