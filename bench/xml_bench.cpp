// Parsing speed and memory of the XML parser beside expat (namespaces on) and libxml2 (tree
// and SAX2), on a small descriptor and on 1 MB and 20 MB descriptor-like documents with
// comments, references, CDATA sections and mixed white space, in UTF-8 and UTF-16.
//
//   xml_bench                          the Google Benchmark run
//   xml_bench --once=PARSER:DOCUMENT   one parse (after a warm-up one), counted by callgrind
//                                      under valgrind --tool=callgrind --collect-atstart=no;
//                                      --loops=N repeats it (for perf stat)
//   PARSER: quenlith, expat, libxml2-tree, libxml2-sax2; DOCUMENT: small, 1mb, 20mb with
//   -utf8 or -utf16, e.g. --once=quenlith:20mb-utf8, or a code-page document of the block
//   below, e.g. --once=quenlith:20mb-shift_jis.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <valgrind/callgrind.h>

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "HostileXml.h"
#include "xml/Parser.h"

// Heap bytes in use and their peak while gCounting is set, for the memory figure of this
// parser: every operator new (plain, array, aligned, nothrow) is counted at its usable size,
// malloc's own per-chunk header is not, nor is the stack. The parser allocates only through
// operator new; expat and libxml2 use malloc directly and are not measured.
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

// The same document in UTF-16 (little endian, with its byte-order mark).
std::string ToUtf16(const std::string& utf8) {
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
  std::string bytes = "\xFF\xFE";
  for (char16_t u : wide) {
    bytes.push_back(char(u & 0xFF));
    bytes.push_back(char(u >> 8));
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
constexpr const char* kHostileDocuments[] = {"xmlns-default", "title-default", "colliding-names", "ordinary-names"};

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

void Run(benchmark::State& state, const std::string& parser, const std::string& docName);

void RegisterHostileBenchmarks() {
  for (const char* docName : kHostileDocuments)
    for (const char* parser : {"quenlith", "expat", "libxml2-sax2", "libxml2-tree"})
      benchmark::RegisterBenchmark((std::string(docName) + "/" + parser).c_str(),
                                   [parser, docName](benchmark::State& s) { Run(s, parser, docName); })
          ->Unit(benchmark::kMillisecond)
          ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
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

template <class Runner>
void RegisterCodePageBenchmarks(Runner run) {
  for (const char* docName :
       {"small-shift_jis", "small-shift_jis-as-utf8", "small-windows-1251", "small-windows-1251-as-utf8",
        "20mb-shift_jis", "20mb-shift_jis-as-utf8", "20mb-windows-1251", "20mb-windows-1251-as-utf8",
        "20mb-windows-1252", "20mb-windows-1252-as-utf8"})
    for (const char* parser : {"quenlith", "libxml2-sax2"})
      benchmark::RegisterBenchmark((std::string(docName) + "/" + parser).c_str(),
                                   [run, parser, docName](benchmark::State& s) { run(s, parser, docName); })
          ->Unit(std::string(docName).rfind("small", 0) == 0 ? benchmark::kNanosecond : benchmark::kMillisecond)
          ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
// ---- end of the legacy code-page block ------------------------------------------------------

const std::string& Document(const std::string& name) {
  if (const std::string* hostile = HostileDocument(name)) return *hostile;
  static std::map<std::string, std::string> docs;
  auto it = docs.find(name);
  if (it != docs.end()) return it->second;
  if (auto legacy = CodePageDocument(name)) return docs.emplace(name, std::move(*legacy)).first->second;
  std::string base;
  if (name.rfind("small", 0) == 0) base = SmallDescriptor();
  else if (name.rfind("1mb", 0) == 0) base = LargeDescriptor(1 << 20);
  else base = LargeDescriptor(20 << 20);
  if (name.find("utf16") != std::string::npos) base = ToUtf16(base);
  return docs.emplace(name, std::move(base)).first->second;
}

// Parsers. Each returns whether the document was accepted.
bool ParseQuenlith(std::string bytes) { return xml::Parse(std::move(bytes)).document != nullptr; }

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
  benchmark::DoNotOptimize(counts);
  return ok;
}

bool ParseLibxml2Tree(const std::string& bytes) {
  xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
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
  const bool ok = xmlSAXUserParseMemory(&handler, &counts, bytes.data(), int(bytes.size())) == 0;
  benchmark::DoNotOptimize(counts);
  return ok;
}

bool ParseWith(const std::string& parser, const std::string& bytes) {
  if (parser == "quenlith") return ParseQuenlith(bytes);
  if (parser == "expat") return ParseExpat(bytes);
  if (parser == "libxml2-tree") return ParseLibxml2Tree(bytes);
  if (parser == "libxml2-sax2") return ParseLibxml2Sax(bytes);
  std::fprintf(stderr, "unknown parser %s\n", parser.c_str());
  std::exit(2);
}

void Run(benchmark::State& state, const std::string& parser, const std::string& docName) {
  const std::string& doc = Document(docName);
  const bool big = doc.size() > 100000;
  for (auto _ : state) {
    if (parser == "quenlith") {
      // The parser takes its input by value; copying a large one is kept out of the time.
      if (big) state.PauseTiming();
      std::string copy = doc;
      if (big) state.ResumeTiming();
      if (!ParseQuenlith(std::move(copy))) state.SkipWithError("rejected");
    } else if (!ParseWith(parser, doc)) {
      state.SkipWithError("rejected");
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
  if (parser == "quenlith") {
    // Peak heap of one parse against the file's size: the input buffer (which the document
    // keeps as its source), the document, its arena and the parser's working memory.
    gInUse = gPeak = 0;
    gCounting = true;
    ParseQuenlith(doc);
    gCounting = false;
    state.counters["peak_x_file"] = double(gPeak) / double(doc.size());
  }
}

int RunOnce(const std::string& request, long loops) {
  const size_t colon = request.find(':');
  const std::string parser = request.substr(0, colon), docName = request.substr(colon + 1);
  const std::string& doc = Document(docName);
  xmlInitParser();
  ParseWith(parser, doc);  // warm-up: first calls resolve symbols and fill caches
  bool ok = true;
  for (long i = 0; i < loops; ++i) {
    std::string copy = doc;
    CALLGRIND_TOGGLE_COLLECT;
    ok = ok && (parser == "quenlith" ? ParseQuenlith(std::move(copy)) : ParseWith(parser, doc));
    CALLGRIND_TOGGLE_COLLECT;
  }
  std::printf("%s %s: %zu bytes, %s\n", parser.c_str(), docName.c_str(), doc.size(), ok ? "accepted" : "rejected");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  long loops = 1;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--loops=", 8) == 0) loops = std::atol(argv[i] + 8);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--once=", 7) == 0) return RunOnce(argv[i] + 7, loops);
  xmlInitParser();
  for (const char* docName : {"small-utf8", "small-utf16", "1mb-utf8", "1mb-utf16", "20mb-utf8", "20mb-utf16"})
    for (const char* parser : {"quenlith", "expat", "libxml2-sax2", "libxml2-tree"})
      benchmark::RegisterBenchmark((std::string(docName) + "/" + parser).c_str(),
                                   [parser, docName](benchmark::State& s) { Run(s, parser, docName); })
          ->Unit(std::string(docName).rfind("small", 0) == 0 ? benchmark::kNanosecond : benchmark::kMillisecond)
          // With --benchmark_repetitions: the fastest repetition's time, the one least disturbed
          // by the rest of the machine (its rate column is the lowest rate, not the best).
          ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
  RegisterHostileBenchmarks();
  RegisterCodePageBenchmarks(Run);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  xmlCleanupParser();
  return 0;
}
