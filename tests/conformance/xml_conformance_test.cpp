// The W3C XML Conformance Test Suite: every case that applies to a non-validating,
// namespace-aware processor that reads no external entity. not-wf cases must be rejected,
// valid and invalid ones accepted.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "support/xmlconf_catalog.h"
#include "xml/Parser.h"

namespace {

// The exclusion list: cases left out of the verdict, each with its reason.
//  - A not-wf case that uses external entities and is accepted: its fault lies in an
//    external entity or the external subset, which this processor never reads (the
//    differential test checks that expat, reading none either, accepts it too).
constexpr const char* kExternalFault = "fault in an external entity, which is never read";

const char* ExclusionReason(const xmlconf::TestCase& t, bool accepted) {
  if (t.type == "not-wf" && accepted && !t.entities.empty() && t.entities != "none") return kExternalFault;
  return nullptr;
}

std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? char(c) : '?');
  return out;
}

TEST(XmlConformanceSuite, EveryApplicableCaseGetsTheRightVerdict) {
  const auto suite = xmlconf::SuiteFolderForTest();
  if (!suite) return;
  const auto cases = xmlconf::ReadCatalog(*suite);
  ASSERT_GT(cases.size(), 2000u);

  struct Counts {
    int run = 0, passed = 0, excluded = 0;
  };
  std::map<std::string, Counts> byType;
  std::map<std::string, int> notApplicable, excludedFor;
  std::set<std::string> ids;
  for (const xmlconf::TestCase& t : cases) {
    if (!ids.insert(t.id).second) continue;  // a few ids stand twice in the catalog
    const std::string why = xmlconf::NotApplicable(t);
    if (!why.empty()) {
      ++notApplicable[why];
      continue;
    }
    Counts& c = byType[t.type];
    const xml::ParseResult r = xml::Parse(xmlconf::ReadBytes(t.file));
    const bool accepted = r.document != nullptr;
    if (const char* why = ExclusionReason(t, accepted)) {
      ++c.excluded;
      ++excludedFor[why];
      continue;
    }
    ++c.run;
    const bool expected = t.type != "not-wf";
    if (accepted == expected) {
      ++c.passed;
    } else if (accepted) {
      ADD_FAILURE() << t.id << " (" << t.file.string() << "): accepted, should be rejected";
    } else {
      ADD_FAILURE() << t.id << " (" << t.file.string() << "): rejected: " << Narrow(r.error->description)
                    << " at line " << r.error->line;
    }
  }
  for (const auto& [type, c] : byType)
    std::printf("%-8s run %4d  passed %4d  excluded %3d\n", type.c_str(), c.run, c.passed, c.excluded);
  for (const auto& [why, n] : excludedFor) std::printf("excluded: %4d  %s\n", n, why.c_str());
  for (const auto& [why, n] : notApplicable) std::printf("not applicable: %4d  %s\n", n, why.c_str());
}

}  // namespace
