// Crafted documents against the parser's work: whatever the input, the work it implies stays
// within a fixed multiple of the input's size. Work is counted, never timed: the units that
// declarations make the parser handle (charged against the expansion limit) and the slots
// that the element-name table examines.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/HostileXml.h"
#include "xml/NameTable.h"
#include "xml/Parser.h"

namespace {

using testing_support::DefaultedAttributeDocument;
using testing_support::ElementNames;
using testing_support::ElementNamesDocument;
using xml::ErrorCode;

// The most a row may charge per byte of input. The largest legitimate charge is the first
// row's: its 1 MB default is built once from its declaration and made a namespace name once,
// 2 MB for 132 KB (15.5 a byte).
constexpr size_t kChargedPerByte = 20;
// Probes per byte: an element takes at least four bytes and about one probe, and so does a
// prefixed name that a lookup finds.
constexpr size_t kProbesPerByte = 1;

struct HostileCase {
  const char* name;
  std::function<std::string()> document;
  std::optional<ErrorCode> error;  // nullopt: accepted
  // The expansion limit's base; the default's 4 Mi would allow more than the row's bound.
  size_t expansionBase = xml::ParseOptions{}.entityExpansionBase;
};

std::string PrintHostile(const testing::TestParamInfo<HostileCase>& info) { return info.param.name; }

// A defaulted declaration of the prefix p, 1 MB long, on every element p:e.
std::string DefaultedPrefixDocument(size_t elements) {
  std::string doc = "<!DOCTYPE r [<!ENTITY a \"" + std::string(100000, 'x') + "\"><!ATTLIST p:e xmlns:p CDATA \"";
  for (int i = 0; i < 10; ++i) doc += "&a;";
  doc += "\">]><r>";
  for (size_t i = 0; i < elements; ++i) doc += "<p:e/>";
  return doc + "</r>";
}

// An element with `attributes` defaulted attributes, used `elements` times.
std::string ManyDefaultsDocument(size_t attributes, size_t elements) {
  std::string doc = "<!DOCTYPE r [<!ATTLIST e";
  for (size_t i = 0; i < attributes; ++i) doc += " a" + std::to_string(i) + " CDATA 'v'";
  doc += ">]><r>";
  for (size_t i = 0; i < elements; ++i) doc += "<e/>";
  return doc + "</r>";
}

// One start tag of `count` declarations, then `count` attributes named with the first prefix,
// or with the one declared just before each (an attribute after each declaration).
std::string ManyDeclarationsDocument(size_t count, bool firstPrefix) {
  std::string doc = "<r";
  for (size_t i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    doc += " xmlns:p" + n + "='urn:" + n + "'";
    if (!firstPrefix) doc += " p" + n + ":a=''";
  }
  for (size_t i = 1; firstPrefix && i <= count; ++i) doc += " p1:a" + std::to_string(i) + "=''";
  return doc + "/>";
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, WorkStaysWithinAFixedMultipleOfTheInput) {
  const HostileCase& c = GetParam();
  const std::string doc = c.document();
  xml::ParseWork work;
  xml::ParseOptions options;
  options.entityExpansionBase = c.expansionBase;
  options.work = &work;
  const xml::ParseResult r = xml::Parse(doc, options);
  if (c.error) {
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(r.error->code, *c.error);
  } else {
    EXPECT_NE(r.document, nullptr) << (r.error ? r.error->line : 0);
  }
  EXPECT_LE(work.charged, kChargedPerByte * doc.size()) << doc.size() << " bytes";
  EXPECT_LE(work.probes, kProbesPerByte * doc.size()) << doc.size() << " bytes";
  EXPECT_LE(work.namespaceProbes, kProbesPerByte * doc.size()) << doc.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Xml, HostileInput,
    testing::Values(
        // A defaulted namespace declaration of 1 MB: made once, shared by every element.
        HostileCase{"DefaultedNamespaceOn8000Elements", [] { return DefaultedAttributeDocument(8000); }, std::nullopt},
        HostileCase{"DefaultedNamespaceOn100000Elements", [] { return DefaultedAttributeDocument(100000); },
                    std::nullopt},
        HostileCase{"DefaultedPrefixOn100000Elements", [] { return DefaultedPrefixDocument(100000); }, std::nullopt},
        HostileCase{"OrdinaryDefaultOn100000Elements",
                    [] { return DefaultedAttributeDocument(100000, "title"); }, std::nullopt},
        // Defaults that every element receives count against the limit: 2000 of them on
        // 20,000 elements stop the parse at the limit instead of doing 40 million of them.
        HostileCase{"ManyDefaultsOnManyElements", [] { return ManyDefaultsDocument(2000, 20000); },
                    ErrorCode::EntityLimitExceeded, 0},
        // Names that the fast name hash puts in one run of slots.
        HostileCase{"NamesCollidingUnderTheFastHash",
                    [] { return ElementNamesDocument(ElementNames(10000, 10, true), 0); }, std::nullopt},
        HostileCase{"CollidingNamesThenTheLastOneAMillionTimes",
                    [] { return ElementNamesDocument(ElementNames(10000, 10, true), 1000000); }, std::nullopt},
        // Lookups past many declarations of one tag: the prefix table takes them over.
        HostileCase{"ManyDeclarationsThenTheFirstPrefixAsOften",
                    [] { return ManyDeclarationsDocument(20000, true); }, std::nullopt},
        HostileCase{"ManyDeclarationsEachUsedAfterIt", [] { return ManyDeclarationsDocument(100000, false); },
                    std::nullopt},
        HostileCase{"OrdinaryNamesThenTheLastOneAMillionTimes",
                    [] { return ElementNamesDocument(ElementNames(10000, 10, false), 1000000); }, std::nullopt}),
    PrintHostile);

// Crafted names move the name table to the keyed hash, after which they cost what ordinary
// names cost; ordinary names never move it.
TEST(HostileInput, CollidingNamesMoveTheNameTableToTheKeyedHash) {
  for (const bool colliding : {true, false}) {
    SCOPED_TRACE(colliding ? "colliding" : "ordinary");
    const auto names = ElementNames(10000, 10, colliding);
    xml::detail::Arena arena;
    xml::detail::NameTable<char> table;
    for (const std::string& name : names) table.Find(name, nullptr, arena);
    EXPECT_EQ(table.Keyed(), colliding);
    const size_t probesAfterInserting = table.Probes();
    EXPECT_LE(probesAfterInserting, 4 * names.size());
    // Found again, each at about one probe.
    for (const std::string& name : names)
      ASSERT_EQ(table.Find(name, nullptr, arena)->record->Qualified(), std::u16string(name.begin(), name.end()));
    EXPECT_LE(table.Probes() - probesAfterInserting, 2 * names.size());
  }
}

}  // namespace
