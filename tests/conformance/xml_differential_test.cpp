// The parser against expat: the same accept/reject verdict on the conformance suite and on
// generated inputs, or a listed reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "support/expat_verdict.h"
#include "support/xmlconf_catalog.h"
#include "xml/Parser.h"

namespace {

// The verdict is whether a document came back; the parse error is dropped, so an unexpected
// rejection here carries no reason of ours.
bool Accepts(const std::string& bytes) { return xml::Parse(bytes).document != nullptr; }

// Suite cases (by id, or by collection folder) on which expat 2.5 is known to be wrong.
struct KnownDifference {
  // Compared for equality with the case's id and with its collection, so a folder entry needs the
  // trailing slash: "eduni/errata-4e/" covers that whole collection, "hst-lhs-007" a single case.
  const char* idOrCollection;
  // The direction the entry excuses. If the two verdicts differ the other way round, the case
  // still fails.
  bool weAccept;
  const char* reason;
};
constexpr KnownDifference kSuiteDifferences[] = {
    {"eduni/errata-4e/", true, "expat knows only the name characters of editions before the fifth"},
    {"hst-lhs-007", false, "expat accepts a UTF-8 byte-order mark with a declaration of ISO-8859-1"},
};

// Each case ends in one of three ways: same verdict, listed difference or failure. The failures
// are non-fatal, so one run reports them all and still prints the tallies.
TEST(XmlDifferential, SuiteVerdictsMatchExpat) {
  const auto suite = xmlconf::SuiteFolderForTest();
  if (!suite) return;
  int same = 0;
  std::map<std::string, int> listed;
  std::set<std::string> ids;
  for (const xmlconf::TestCase& t : xmlconf::ReadCatalog(*suite)) {
    // The id is recorded before applicability is asked, so the first entry with an id decides and
    // a later duplicate is dropped even if the first did not apply.
    if (!ids.insert(t.id).second || !xmlconf::NotApplicable(t).empty()) continue;
    const std::string bytes = xmlconf::ReadBytes(t.file);
    const bool ours = Accepts(bytes);
    const xmlconf::ExpatVerdict expat = xmlconf::ExpatParse(bytes);
    if (ours == expat.accepted) {
      ++same;
      continue;
    }
    const char* reason = nullptr;
    // There is no break: if several entries match, the last one gives the reason.
    for (const KnownDifference& d : kSuiteDifferences)
      if ((t.id == d.idOrCollection || t.collection == d.idOrCollection) && ours == d.weAccept) reason = d.reason;
    if (reason != nullptr) {
      ++listed[reason];
      continue;
    }
    ADD_FAILURE() << t.id << " (" << t.type << ", " << t.file.string() << "): we "
                  << (ours ? "accept" : "reject") << ", expat " << (expat.accepted ? "accepts" : "rejects: ")
                  << expat.error;
  }
  std::printf("suite: %d cases with the same verdict as expat\n", same);
  for (const auto& [why, n] : listed) std::printf("suite: %d listed differences: %s\n", n, why.c_str());
}

}  // namespace

namespace {

// Documents to mutate: each exercises a different part of the grammar.
const char* const kSeeds[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<generalcourse>\n  <!-- job -->\n"
    "  <DataFileName>run.dat</DataFileName>\n  <DeleteAfterLoad>true</DeleteAfterLoad>\n</generalcourse>\n",
    "<r xmlns=\"urn:a\" xmlns:p=\"urn:p\"><p:x p:a=\"1\" b='2'>t&amp;&#x41;&#65;<![CDATA[c]]></p:x><y/></r>",
    "<!DOCTYPE r [<!ELEMENT r (a|b)*><!ATTLIST r x CDATA #IMPLIED y (u|v) 'u'>"
    "<!ENTITY e 'v<a/>w'><!ENTITY % p '<!ENTITY f \"z\">'>%p;<!NOTATION n SYSTEM 'n'>]>"
    "<r x='&e;'>&e;&f;<?pi data?></r>",
    "<?xml version='1.0' standalone='yes'?><a b=\"&lt;&quot;\"><b>]]&gt;</b><c>\r\n x\r</c></a>",
    "<a:b xmlns:a='u'><c xmlns=''><d xml:lang='en'/></c></a:b>",
};

// A deterministic generator (xorshift64*).
class Random {
 public:
  // The seed must not be zero: shifts and exclusive-ors keep a zero state at zero, and every draw
  // would then be 0.
  explicit Random(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    // The product is only the output; the state keeps the unmultiplied value, and unsigned
    // overflow simply wraps.
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  // Gives 0 to n - 1. For n == 0 it returns 0 without a draw, so the state does not advance.
  size_t Below(size_t n) { return n == 0 ? 0 : size_t(Next() % n); }

 private:
  uint64_t s_;
};

// Pieces that make and break markup.
const char* const kPieces[] = {"<", ">", "/", "&", ";", "\"", "'", "=", ":", " ", "\n", "\r", "!",
                               "?", "-", "--", "]]>", "<![CDATA[", "<!--", "-->", "<?x ?>", "&#0;",
                               "&#x41;", "&amp;", "&e;", "%p;", "xmlns:q='v' ", "xmlns=''", "q:",
                               "xml:", "<a>", "</a>", "<a/>", "\xC3\xA9", "\x80", "\t", "a"};

// A value of the XML declaration at the very start, or nullopt.
std::optional<std::string> DeclarationValue(const std::string& doc, const std::string& name) {
  if (doc.rfind("<?xml", 0) != 0) return std::nullopt;
  // The name goes into the pattern unescaped, so it must be free of regex characters. [^?] keeps
  // the search from running past the declaration's end, and \1 demands the same quote on both
  // sides: version='1.0' gives 1.0, version='1.0" gives nothing.
  const std::regex pattern("^<\\?xml[ \\t\\r\\n][^?]*?" + name + "[ \\t\\r\\n]*=[ \\t\\r\\n]*(['\"])([^'\"]*)\\1");
  std::smatch m;
  if (!std::regex_search(doc, m, pattern)) return std::nullopt;
  return m[2].str();
}

// Why expat's verdict on a generated document is known to differ, or null.
const char* KnownGeneratedDifference(const std::string& doc, bool ours, const xmlconf::ExpatVerdict& expat) {
  const auto version = DeclarationValue(doc, "version");
  // The whole value must match: 1.0 and 1.17 have the right form, while 1. and 2.0 do not and are
  // excused here. A declaration without a readable version is not excused.
  if (!ours && expat.accepted && version && !std::regex_match(*version, std::regex("1\\.[0-9]+")))
    return "expat does not check the form of the version number";
  const auto encoding = DeclarationValue(doc, "encoding");
  // Relies on expat's exact error text; other wording would turn these cases into unexplained
  // differences.
  if (ours && expat.error == "unknown encoding" && encoding)
    return "an encoding name that expat does not know (an alias, windows-1252 or another code page)";
  return nullptr;
}

// Works on its own copy of the seed but advances the caller's generator, so each document depends
// on all draws before it.
std::string Mutate(std::string doc, Random& rnd) {
  const int edits = 1 + int(rnd.Below(3));
  for (int i = 0; i < edits; ++i) {
    // The end of the text is a valid position too: an insertion there appends and a deletion there
    // removes nothing. Anything beyond it would make erase and insert throw.
    const size_t at = rnd.Below(doc.size() + 1);
    switch (rnd.Below(4)) {
      case 0:  // delete a few bytes
        doc.erase(at, 1 + rnd.Below(4));
        break;
      case 1:  // insert a piece
        doc.insert(at, kPieces[rnd.Below(std::size(kPieces))]);
        break;
      case 2:  // replace a byte by a piece
        // At the end there is no byte to replace, so the edit is skipped; without the test it
        // would append.
        if (at < doc.size()) doc.replace(at, 1, kPieces[rnd.Below(std::size(kPieces))]);
        break;
      default: {  // copy a span elsewhere
        const size_t from = rnd.Below(doc.size() + 1);
        // Copied out before the insertion, 0 to 11 bytes long and cut short at the end of the
        // text.
        const std::string span = doc.substr(from, rnd.Below(12));
        doc.insert(at, span);
      }
    }
  }
  return doc;
}

TEST(XmlDifferential, GeneratedVerdictsMatchExpat) {
  // The fixed seed makes every run test the same documents, so a failure can be repeated. A
  // changed seed text, piece or order of draws changes the documents that follow.
  Random rnd(20240611);
  int accepted = 0, rejected = 0, differences = 0;
  std::map<std::string, int> listed;
  for (int i = 0; i < 30000; ++i) {
    const std::string doc = Mutate(kSeeds[rnd.Below(std::size(kSeeds))], rnd);
    const bool ours = Accepts(doc);
    const xmlconf::ExpatVerdict expat = xmlconf::ExpatParse(doc);
    (ours ? accepted : rejected) += 1;
    if (ours == expat.accepted) continue;
    if (const char* why = KnownGeneratedDifference(doc, ours, expat)) {
      ++listed[why];
      continue;
    }
    // Counts every unexplained difference but prints only the first 40 documents; the final check
    // on the count covers the rest.
    if (++differences <= 40)
      ADD_FAILURE() << "we " << (ours ? "accept" : "reject") << ", expat "
                    << (expat.accepted ? "accepts" : "rejects: " + expat.error) << "\n" << doc;
  }
  std::printf("generated: %d accepted, %d rejected, %d unexplained differences\n", accepted, rejected,
              differences);
  for (const auto& [why, n] : listed) std::printf("generated: %d listed differences: %s\n", n, why.c_str());
  EXPECT_EQ(differences, 0);
}

}  // namespace
