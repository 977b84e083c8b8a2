// The tag lookup among the root's children: which child is the tag, and its outcome.
#include <gtest/gtest.h>

#include <string>

#include "xml/Parser.h"
#include "xml/TagLookup.h"

namespace {

using xml::TagOutcome;

// One row of the table: a whole XML document, the tag to look up among its root's children, and
// the result expected.
struct LookupCase {
  // Becomes the last part of the test's name through the generator lambda, so it must be unique in
  // the table and hold only characters googletest accepts there, such as letters and digits.
  const char* name;
  std::string xml;
  // May carry a prefix: both DataFileName and p:DataFileName find the element written as
  // p:DataFileName.
  std::u16string tag;
  // NoValue covers a tag that is absent as well as one that is found but empty or blank; Error is
  // expected where the matched element holds a CDATA section, a comment or a child element.
  TagOutcome outcome;
  std::u16string text;  // for Text
};

class TagLookup : public testing::TestWithParam<LookupCase> {};
TEST_P(TagLookup, Outcome) {
  const LookupCase& c = GetParam();
  const xml::ParseResult r = xml::Parse(c.xml);
  // Must be an ASSERT: it ends the test on a null document, which the lines below dereference.
  ASSERT_NE(r.document, nullptr);
  const xml::TagValue first = xml::LookupTag(*r.document->DocumentElement(), c.tag);
  EXPECT_EQ(first.outcome, c.outcome);
  // For NoValue and Error the text must come back empty, whatever the row holds.
  EXPECT_EQ(first.text, c.outcome == TagOutcome::Text ? c.text : u"");
  // A second lookup on the same document must give the same answer, so a lookup may not use up or
  // alter what it reads.
  const xml::TagValue again = xml::LookupTag(*r.document->DocumentElement(), c.tag);
  EXPECT_EQ(again.outcome, first.outcome);
  EXPECT_EQ(again.text, first.text);
}

// Inserts the content as raw markup without escaping, under a root that has no namespace. Rows
// that need a namespaced root spell out the whole document.
std::string Root(const std::string& content) { return "<generalcourse>" + content + "</generalcourse>"; }

// The first matching child decides, even when it is empty: <DataFileName/> followed by one holding
// b.dat gives NoValue, not b.dat. Blanks around text are kept, while CR LF arrives as a single LF
// because XML parsing normalizes line ends. A root without a namespace accepts a prefixed child by
// its local name; a root with one requires the child's namespace to match, with only ASCII case
// ignored, so urn:GC equals URN:gc but the UTF-8 bytes C3 A4 and C3 84 (ä and Ä) differ.
// Processing instructions match by target, but are passed over when the root is namespaced.
INSTANTIATE_TEST_SUITE_P(
    Xml, TagLookup,
    testing::Values(
        LookupCase{"PlainText", Root("\n  <!-- c -->\n  <DataFileName>run.dat</DataFileName>\n"), u"DataFileName", TagOutcome::Text, u"run.dat"},
        LookupCase{"BlanksKept", Root("<DataFileName> run.dat </DataFileName>"), u"DataFileName", TagOutcome::Text, u" run.dat "},
        LookupCase{"OverThreeLines", Root("<DataFileName>\nrun.dat\n</DataFileName>"), u"DataFileName", TagOutcome::Text, u"\nrun.dat\n"},
        LookupCase{"OverThreeLinesWithCrLf", Root("<DataFileName>\r\nrun.dat\r\n</DataFileName>"), u"DataFileName", TagOutcome::Text, u"\nrun.dat\n"},
        LookupCase{"EntityReference", Root("<DataFileName>R&amp;D.dat</DataFileName>"), u"DataFileName", TagOutcome::Text, u"R&D.dat"},
        LookupCase{"CharacterReference", Root("<DataFileName>R&#38;D.dat</DataFileName>"), u"DataFileName", TagOutcome::Text, u"R&D.dat"},
        LookupCase{"EmptyElement", Root("<DataFileName/>"), u"DataFileName", TagOutcome::NoValue, u""},
        LookupCase{"StartAndEndTagOnly", Root("<DataFileName></DataFileName>"), u"DataFileName", TagOutcome::NoValue, u""},
        LookupCase{"WhiteSpaceOnly", Root("<DataFileName> \n\t </DataFileName>"), u"DataFileName", TagOutcome::NoValue, u""},
        LookupCase{"CDataSection", Root("<DataFileName><![CDATA[run.dat]]></DataFileName>"), u"DataFileName", TagOutcome::Error, u""},
        LookupCase{"CommentBesideText", Root("<DataFileName>run.dat<!--x--></DataFileName>"), u"DataFileName", TagOutcome::Error, u""},
        LookupCase{"ChildElement", Root("<DataFileName><x>run.dat</x></DataFileName>"), u"DataFileName", TagOutcome::Error, u""},
        LookupCase{"FirstOfTwoDecides", Root("<DataFileName>a.dat</DataFileName><DataFileName>b.dat</DataFileName>"), u"DataFileName", TagOutcome::Text, u"a.dat"},
        LookupCase{"EmptyFirstOfTwo", Root("<DataFileName/><DataFileName>b.dat</DataFileName>"), u"DataFileName", TagOutcome::NoValue, u""},
        LookupCase{"NameCaseMatters", Root("<datafilename>run.dat</datafilename>"), u"DataFileName", TagOutcome::NoValue, u""},
        LookupCase{"NestedDeeperNotFound", Root("<x><DataFileName>run.dat</DataFileName></x>"), u"DataFileName", TagOutcome::NoValue, u""},
        LookupCase{"TextInRootIsNoTag", Root("DataFileName"), u"DataFileName", TagOutcome::NoValue, u""},
        LookupCase{"OnlyAComment", Root("<!--DataFileName-->"), u"DataFileName", TagOutcome::NoValue, u""},
        LookupCase{"PrefixedFoundByLocalName", Root("<p:DataFileName xmlns:p='urn:p'>run.dat</p:DataFileName>"), u"DataFileName", TagOutcome::Text, u"run.dat"},
        LookupCase{"PrefixedFoundByQualifiedName", Root("<p:DataFileName xmlns:p='urn:p'>run.dat</p:DataFileName>"), u"p:DataFileName", TagOutcome::Text, u"run.dat"},
        LookupCase{"DefaultNamespaceInherited", "<generalcourse xmlns='urn:gc'><DataFileName>run.dat</DataFileName></generalcourse>", u"DataFileName", TagOutcome::Text, u"run.dat"},
        LookupCase{"ChildLeavingTheNamespace", "<generalcourse xmlns='urn:gc'><DataFileName xmlns=''>run.dat</DataFileName></generalcourse>", u"DataFileName", TagOutcome::NoValue, u""},
        LookupCase{"NamespaceComparedIgnoringAsciiCase", "<generalcourse xmlns='urn:GC'><q:DataFileName xmlns:q='URN:gc'>run.dat</q:DataFileName></generalcourse>", u"DataFileName", TagOutcome::Text, u"run.dat"},
        LookupCase{"OtherLettersKeepTheirCase", "<generalcourse xmlns='urn:\xC3\xA4'><q:DataFileName xmlns:q='urn:\xC3\x84'>run.dat</q:DataFileName></generalcourse>", u"DataFileName", TagOutcome::NoValue, u""},
        LookupCase{"InstructionTarget", Root("<?DataFileName run.dat ?><DataFileName>other.dat</DataFileName>"), u"DataFileName", TagOutcome::Text, u"run.dat"},
        LookupCase{"InstructionWithoutData", Root("<?DataFileName  ?><DataFileName>other.dat</DataFileName>"), u"DataFileName", TagOutcome::NoValue, u""},
        LookupCase{"InstructionOutsideANamespacedRoot", "<generalcourse xmlns='urn:gc'><?DataFileName x?><DataFileName>run.dat</DataFileName></generalcourse>", u"DataFileName", TagOutcome::Text, u"run.dat"},
        LookupCase{"Missing", Root("<Title>x</Title>"), u"DataFileName", TagOutcome::NoValue, u""}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

}  // namespace
