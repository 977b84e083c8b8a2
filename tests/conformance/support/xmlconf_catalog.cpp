/*
 * Locates the XML conformance suite and reads its catalog into test cases. SuiteFolderForTest
 * takes the folder from the environment, or skips or fails the running test; ReadCatalog parses
 * the catalog below that folder, with Start and End filling one Reader that expat hands them as
 * user data. NotApplicable then gives the reason to leave a case out.
 */
#include "xmlconf_catalog.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace xmlconf {

namespace {

struct Reader {
  std::filesystem::path root;
  // One entry per open TESTCASES element, each holding the full prefix down to it. Start pushes
  // and End pops, so the last entry applies to the current TEST.
  std::vector<std::string> bases;
  std::vector<TestCase> cases;
};

const char* Attribute(const XML_Char** atts, const char* name) {
  for (; *atts != nullptr; atts += 2)
    if (std::string(atts[0]) == name) return atts[1];
  return "";
}

void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** atts) {
  auto* r = static_cast<Reader*>(data);
  const std::string element(name);
  if (element == "TESTCASES") {
    // Bases are joined as plain text: "a/" and then "b/" give "a/b/". An element without xml:base
    // repeats its parent's prefix.
    r->bases.push_back((r->bases.empty() ? "" : r->bases.back()) + Attribute(atts, "xml:base"));
  } else if (element == "TEST") {
    TestCase t;
    t.id = Attribute(atts, "ID");
    t.type = Attribute(atts, "TYPE");
    t.entities = Attribute(atts, "ENTITIES");
    t.version = Attribute(atts, "VERSION");
    t.edition = Attribute(atts, "EDITION");
    t.recommendation = Attribute(atts, "RECOMMENDATION");
    t.ns = Attribute(atts, "NAMESPACE");
    t.collection = r->bases.empty() ? "" : r->bases.back();
    t.file = r->root / "xmlconf" / (t.collection + Attribute(atts, "URI"));
    r->cases.push_back(std::move(t));
  }
}

std::filesystem::path CatalogFile(const std::filesystem::path& suite) {
  return suite / "cleaned" / "xmlconf-flattened.xml";
}

void XMLCALL End(void* data, const XML_Char* name) {
  auto* r = static_cast<Reader*>(data);
  if (std::string(name) == "TESTCASES") r->bases.pop_back();
}

}  // namespace

std::optional<std::filesystem::path> SuiteFolderForTest() {
  if (const char* skip = std::getenv("QUENLITH_SKIP_CONFORMANCE"); skip != nullptr && std::string(skip) == "1") {
    // GTEST_SKIP returns from the enclosing function without a value, so it needs a void lambda
    // here. The caller still runs on and must stop at nullopt.
    [] { GTEST_SKIP() << "QUENLITH_SKIP_CONFORMANCE=1: the XML conformance suite is left out"; }();
    return std::nullopt;
  }
  const char* dir = std::getenv("QUENLITH_XMLCONF");
  // A variable that is set but empty counts as not set.
  const bool set = dir != nullptr && *dir != 0;
  if (set && std::filesystem::is_regular_file(CatalogFile(dir))) return std::filesystem::path(dir);
  ADD_FAILURE() << "the XML conformance suite is not at hand: "
                << (set ? "QUENLITH_XMLCONF=" + std::string(dir) + " holds no " + CatalogFile("").string()
                        : std::string("QUENLITH_XMLCONF is not set"))
                << ". scripts/test fetches the suite with npm into its cache and sets QUENLITH_XMLCONF "
                   "(quenlith_xmlconf in scripts/lib/xmlconf.sh); QUENLITH_SKIP_CONFORMANCE=1 skips these tests";
  return std::nullopt;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<TestCase> ReadCatalog(const std::filesystem::path& suite) {
  const std::string catalog = ReadBytes(CatalogFile(suite));
  Reader reader{suite, {}, {}};
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(parser, Start, End);
  const bool ok = XML_Parse(parser, catalog.data(), int(catalog.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  if (!ok) throw std::runtime_error("the suite's catalog does not parse");
  return reader.cases;
}

// The first reason that fits is returned; an empty string means the case applies.
std::string NotApplicable(const TestCase& t) {
  if (t.version == "1.1" || t.recommendation == "XML1.1" || t.recommendation == "NS1.1")
    return "XML 1.1 or Namespaces 1.1";
  // A case that names no edition applies to all of them; "1 2 3 4" is left out for lack of a 5.
  if (!t.edition.empty() && t.edition.find('5') == std::string::npos) return "editions before the fifth";
  if (t.ns == "no") return "for processors without namespaces";
  if (t.type == "error") return "optional errors";
  return {};
}

}  // namespace xmlconf
