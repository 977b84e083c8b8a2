// What the DOM holds: texts built run by run under the white-space rule, the other node
// kinds, and element names with their namespaces.
#include <gtest/gtest.h>

#include <string>

#include "xml/Parser.h"

namespace {

// Readable UTF-8 of a UTF-16 text (these fixtures stay in the Basic Multilingual Plane).
std::string Utf8(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) {
    // The three branches follow the length of the UTF-8 form. ASCII stays one byte, and code units
    // up to 0x7FF take two: U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      // U+20AC gives E2 82 AC: its top four bits, then six, then six. Each code unit is converted
      // on its own, so the two halves of a surrogate pair would come out as two three-byte groups,
      // not as one character; this is why the fixtures stay in the plane.
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Nodes as text: T"..." text, D"..." CDATA, M"..." comment, P(target)"..." processing
// instruction, E(name)[children] element.
std::string Render(const xml::Node* node) {
  std::string out;
  // Starts at the given node and goes on through its later siblings, so callers pass a first child
  // to get a whole child list. A null start gives the empty string, which is what an empty element
  // is expected to render as.
  for (; node != nullptr; node = node->NextSibling()) {
    if (!out.empty()) out += ' ';
    switch (node->Type()) {
      case xml::NodeType::Element: {
        const auto* e = xml::AsElement(node);
        out += "E(" + Utf8(e->Name()) + ")";
        // The recursion renders the children as a list of their own, and the brackets appear only
        // when there are some: <b>1<c/>2</b> becomes E(b)[T"1" E(c) T"2"].
        if (e->HasChildNodes()) out += "[" + Render(e->FirstChild()) + "]";
        break;
      }
      // Values go in unescaped, quotes and line breaks included. Each run has its own letter and
      // quotes, so a text split into two nodes renders differently from one joined text, which
      // many of the cases depend on.
      case xml::NodeType::Text: out += "T\"" + Utf8(xml::AsCharacterData(node)->Value()) + "\""; break;
      case xml::NodeType::CData: out += "D\"" + Utf8(xml::AsCharacterData(node)->Value()) + "\""; break;
      case xml::NodeType::Comment: out += "M\"" + Utf8(xml::AsCharacterData(node)->Value()) + "\""; break;
      case xml::NodeType::ProcessingInstruction: {
        const auto* pi = xml::AsProcessingInstruction(node);
        out += "P(" + Utf8(pi->Target()) + ")\"" + Utf8(pi->Data()) + "\"";
        break;
      }
    }
  }
  return out;
}

// One document and what its root should hold. The name becomes the last part of the test's name,
// so it must be unique in the list and made of letters and digits.
struct ContentCase {
  const char* name;
  std::string xml;
  std::string content;  // the rendered children of the root
};

class RootContent : public testing::TestWithParam<ContentCase> {};
TEST_P(RootContent, Rendered) {
  const xml::ParseResult r = xml::Parse(GetParam().xml);
  // Stops the case before a null document is dereferenced. The streamed description is evaluated
  // only when the assertion fails, so the error is read only when there is no document.
  ASSERT_NE(r.document, nullptr) << Utf8(r.error->description);
  EXPECT_EQ(Render(r.document->DocumentElement()->FirstChild()), GetParam().content);
}
// The white-space cases show that literal runs are judged separately on each side of a reference:
// " &amp;\n " leaves only "&", while " &#32; " keeps the one space that the reference wrote. In
// EntityWithMarkup, &#38; is resolved when the entity is declared, leaving &amp; in its text,
// which becomes "&" when the entity is used. Literals such as "\x9F" "e" are split because a hex
// escape would otherwise take the following e as another digit.
INSTANTIATE_TEST_SUITE_P(
    Xml, RootContent,
    testing::Values(
        ContentCase{"WhiteSpaceBetweenElementsDropped", "<a>\n  <b/>\t\r\n  <c> </c>\n</a>", "E(b) E(c)"},
        ContentCase{"TextKeepsItsWhiteSpace", "<a>  x \n y\t</a>", "T\"  x \n y\t\""},
        ContentCase{"LineBreaksNormalized", "<a>x\r\ny\rz\n\r\n</a>", "T\"x\ny\nz\n\n\""},
        ContentCase{"ReferencesJoinTheText", "<a>R&amp;D&#46;d&#x61;t</a>", "T\"R&D.dat\""},
        ContentCase{"WhiteSpaceRunsAroundAReferenceDropped", "<a> &amp;\n </a>", "T\"&\""},
        ContentCase{"ReferenceToSpaceCounts", "<a> &#32; </a>", "T\" \""},
        ContentCase{"PredefinedEntities", "<a>&lt;&gt;&amp;&apos;&quot;</a>", "T\"<>&'\"\""},
        ContentCase{"NonAsciiText", "<a>Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC</a>", "T\"Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC\""},
        ContentCase{"CDataSplitsTheText", "<a>x<![CDATA[<y>&]]>z</a>", "T\"x\" D\"<y>&\" T\"z\""},
        ContentCase{"CDataOfWhiteSpaceKept", "<a> <![CDATA[ ]]> </a>", "D\" \""},
        ContentCase{"CDataLineBreaksNormalized", "<a><![CDATA[a\r\nb]]></a>", "D\"a\nb\""},
        ContentCase{"CommentAndInstruction", "<a><!-- c\r\n--><?t  d ?></a>", "M\" c\n\" P(t)\"d \""},
        ContentCase{"InstructionWithoutData", "<a><?t?></a>", "P(t)\"\""},
        ContentCase{"EntityTextJoinsTheText", "<!DOCTYPE a [<!ENTITY e 'y'>]><a>x&e;z</a>", "T\"xyz\""},
        ContentCase{"EntityWithMarkup", "<!DOCTYPE a [<!ENTITY e 'y<b>&#38;amp;</b>'>]><a>&e;</a>", "T\"y\" E(b)[T\"&\"]"},
        ContentCase{"EntityOfWhiteSpaceDropped", "<!DOCTYPE a [<!ENTITY e ' '>]><a>&e;</a>", ""},
        ContentCase{"EntityDeclaredThroughParameterEntity", "<!DOCTYPE a [<!ENTITY % p '<!ENTITY e \"v\">'>%p;]><a>&e;</a>", "T\"v\""},
        ContentCase{"DeclarationsAfterAnUnreadEntityIgnored", "<!DOCTYPE a [<!ENTITY % p SYSTEM 'p.dtd'>%p;<!ENTITY e 'v'>]><a>[&e;]</a>", "T\"[]\""},
        ContentCase{"ExternalEntitySkipped", "<!DOCTYPE a [<!ENTITY e SYSTEM 'e.xml'>]><a>x&e;y</a>", "T\"xy\""},
        ContentCase{"FirstEntityDeclarationBinds", "<!DOCTYPE a [<!ENTITY e 'one'><!ENTITY e 'two'>]><a>&e;</a>", "T\"one\""},
        ContentCase{"AttributesAreNotContent", "<a b='1' c='2'/>", ""},
        ContentCase{"NestedElementsKeepOrder", "<a><b>1<c/>2</b><d/></a>", "E(b)[T\"1\" E(c) T\"2\"] E(d)"}),
    [](const testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

struct NameCase {
  const char* name;
  std::string xml;
  std::string path;  // child indexes from the root, e.g. "" or "0" or "0.1"
  // The expected parts of the name of the element that the path leads to; an empty prefix or uri
  // means that it has none.
  std::u16string qualified, local, prefix, uri;
};

class ElementNames : public testing::TestWithParam<NameCase> {};
TEST_P(ElementNames, NameParts) {
  const NameCase& c = GetParam();
  const xml::ParseResult r = xml::Parse(c.xml);
  ASSERT_NE(r.document, nullptr) << Utf8(r.error->description);
  const xml::Element* e = r.document->DocumentElement();
  // Each digit is one step down and dots only separate, so "1.0" goes to the root's second child
  // and then to that one's first child. An index is a single digit, counts nodes of every kind,
  // and must lie within the children present.
  for (char step : c.path) {
    if (step == '.') continue;
    const xml::Node* n = e->FirstChild();
    for (int i = 0; i < step - '0'; ++i) n = n->NextSibling();
    e = xml::AsElement(n);
    // A step must land on an element, since the next step and the checks below dereference it.
    ASSERT_NE(e, nullptr);
  }
  EXPECT_EQ(e->Name(), c.qualified);
  EXPECT_EQ(e->LocalName(), c.local);
  EXPECT_EQ(e->Prefix(), c.prefix);
  EXPECT_EQ(e->NamespaceURI(), c.uri);
}
// Paths often pick a later sibling to see what remains after an earlier element has closed: in
// PrefixRebound, "1" is p:c, which must see urn:1 again once p:b with its urn:2 has ended. In
// TokenizedDeclarationCollapsed, #IMPLIED supplies no value, so the declaration matters only
// through its NMTOKEN type, which trims ' urn:t ' to urn:t. The prefix in NonAsciiPrefix is three
// bytes but two UTF-16 units, and in SupplementaryPrefix four bytes but two units.
INSTANTIATE_TEST_SUITE_P(
    Xml, ElementNames,
    testing::Values(
        NameCase{"NoNamespace", "<GeneralCourse/>", "", u"GeneralCourse", u"GeneralCourse", u"", u""},
        NameCase{"Prefixed", "<gc:generalcourse xmlns:gc='urn:gc'/>", "", u"gc:generalcourse", u"generalcourse", u"gc", u"urn:gc"},
        NameCase{"DefaultNamespaceInherited", "<a xmlns='urn:a'><b/></a>", "0", u"b", u"b", u"", u"urn:a"},
        NameCase{"DefaultNamespaceUndeclared", "<a xmlns='urn:a'><b xmlns=''/></a>", "0", u"b", u"b", u"", u""},
        NameCase{"PrefixRebound", "<p:a xmlns:p='urn:1'><p:b xmlns:p='urn:2'/><p:c/></p:a>", "1", u"p:c", u"c", u"p", u"urn:1"},
        // The same past the few bindings that a lookup reads one by one, which the prefix table
        // then holds: undoing the inner binding gives the prefix its outer one again.
        NameCase{"PrefixReboundAmongManyBindings",
                 "<r xmlns:a0='urn:0' xmlns:a1='urn:1' xmlns:a2='urn:2' xmlns:a3='urn:3' xmlns:a4='urn:4' "
                 "xmlns:a5='urn:5' xmlns:a6='urn:6' xmlns:a7='urn:7' xmlns:a8='urn:8' xmlns:a9='urn:9'>"
                 "<a0:x xmlns:a0='urn:inner'/><a0:y/></r>",
                 "1", u"a0:y", u"y", u"a0", u"urn:0"},
        NameCase{"NamespaceNameWithReferences", "<a xmlns='urn:x&amp;y&#x2F;z'/>", "", u"a", u"a", u"", u"urn:x&y/z"},
        NameCase{"NamespaceFromDtdDefault", "<!DOCTYPE a [<!ATTLIST a xmlns CDATA #FIXED 'urn:d'>]><a/>", "", u"a", u"a", u"", u"urn:d"},
        // A defaulted declaration is worked out once and shared: later elements get the same.
        NameCase{"DefaultNamespaceOnEveryElement", "<!DOCTYPE r [<!ATTLIST e xmlns CDATA 'urn:e'>]><r><e/><e><f/></e></r>", "1.0", u"f", u"f", u"", u"urn:e"},
        NameCase{"DefaultedPrefixOnLaterElements", "<!DOCTYPE r [<!ATTLIST p:e xmlns:p CDATA 'urn:p'>]><r><p:e/><p:e/></r>", "1", u"p:e", u"e", u"p", u"urn:p"},
        NameCase{"WrittenDeclarationBeforeTheDefault", "<!DOCTYPE r [<!ATTLIST e xmlns CDATA 'urn:d'>]><r><e xmlns='urn:w'/><e/></r>", "1", u"e", u"e", u"", u"urn:d"},
        NameCase{"WrittenDeclarationAfterTheDefault", "<!DOCTYPE r [<!ATTLIST e xmlns CDATA 'urn:d'>]><r><e/><e xmlns='urn:w'/></r>", "1", u"e", u"e", u"", u"urn:w"},
        NameCase{"FirstAttributeDeclarationBinds", "<!DOCTYPE a [<!ATTLIST a xmlns CDATA 'urn:1'><!ATTLIST a xmlns CDATA 'urn:2'>]><a/>", "", u"a", u"a", u"", u"urn:1"},
        NameCase{"TokenizedDeclarationCollapsed", "<!DOCTYPE a [<!ATTLIST a xmlns:p NMTOKEN #IMPLIED>]><a xmlns:p=' urn:t '><p:b/></a>", "0", u"p:b", u"b", u"p", u"urn:t"},
        NameCase{"NonAsciiName", "<gr\xC3\xB6\xC3\x9F" "e/>", "", u"gr\u00F6\u00DFe", u"gr\u00F6\u00DFe", u"", u""},
        // Long names are widened eight bytes at a time; a non-ASCII byte in a later group.
        NameCase{"LongNonAsciiName", "<DataFileName\xC3\xA9s>x</DataFileName\xC3\xA9s>", "", u"DataFileName\u00E9s", u"DataFileName\u00E9s", u"", u""},
        // The prefix length is counted in UTF-16 units, not in UTF-8 bytes.
        NameCase{"NonAsciiPrefix", "<\xC3\xA9t:b xmlns:\xC3\xA9t='urn:e'/>", "", u"\u00E9t:b", u"b", u"\u00E9t", u"urn:e"},
        NameCase{"SupplementaryPrefix", "<\xF0\x90\x80\x80:b xmlns:\xF0\x90\x80\x80='urn:s'/>", "", u"\U00010000:b", u"b", u"\U00010000", u"urn:s"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(XmlDom, TopLevelNodesAroundTheRoot) {
  const xml::ParseResult r = xml::Parse("<?xml version='1.0'?>\n<!--before-->\n<?p d?>\n<a/>\n<!--after-->\n");
  ASSERT_NE(r.document, nullptr);
  // Neither the XML declaration nor the line breaks between the top-level nodes become nodes.
  EXPECT_EQ(Render(r.document->FirstChild()), "M\"before\" P(p)\"d\" E(a) M\"after\"");
  // Compares pointers: the document element must be the very node third in the list, not an equal
  // copy.
  EXPECT_EQ(r.document->DocumentElement(), xml::AsElement(r.document->FirstChild()->NextSibling()->NextSibling()));
}

TEST(XmlDom, Utf16DocumentGivesTheSameTree) {
  // The declaration names no encoding, so the same characters are a valid document in both forms.
  const std::string utf8 = "<?xml version='1.0'?><a xmlns:p='urn:p'>x&amp;\r\ny<p:b>\xC3\xA9</p:b><![CDATA[c]]><!--m--><?t d?></a>";
  // The little-endian byte-order mark; the loop that appends the code units must therefore write
  // the low byte first.
  std::string utf16 = "\xFF\xFE";
  std::u16string wide;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // Decodes the two-byte form for lead byte C3 alone, the only one in this text: A9 & 0x3F is
    // 0x29, and with 0xC0 it gives U+00E9. The inner ++i consumes the trail byte. Another
    // non-ASCII character in the source would need a fuller decoder here.
    if (b == 0xC3) wide.push_back(char16_t(0xC0 | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
    else wide.push_back(char16_t(b));
  }
  for (char16_t u : wide) {
    utf16.push_back(char(u & 0xFF));
    utf16.push_back(char(u >> 8));
  }
  const xml::ParseResult a = xml::Parse(utf8), b = xml::Parse(utf16);
  ASSERT_NE(a.document, nullptr);
  ASSERT_NE(b.document, nullptr);
  EXPECT_EQ(Render(b.document->FirstChild()), Render(a.document->FirstChild()));
  // Render shows names but not namespaces, so the binding is checked separately. The root's first
  // child is the text before p:b, hence the step to the next sibling.
  EXPECT_EQ(xml::AsElement(b.document->DocumentElement()->FirstChild()->NextSibling())->NamespaceURI(), u"urn:p");
}

}  // namespace
