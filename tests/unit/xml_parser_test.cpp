// The parser's verdicts: well-formedness, namespaces, the internal subset and entities,
// encodings, and where an error is reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/SystemConverter.h"
#include "xml/Parser.h"

namespace {

using xml::ErrorCode;

// One row of the verdict tables. Parse reads xml with the default options, and ExpectVerdict
// compares the outcome with error. A row checks acceptance or one error code and nothing about the
// tree, so a rule about content belongs in a test of its own.
struct VerdictCase {
  // Becomes the last part of the test's name, so GoogleTest needs letters, digits or underscores
  // here, with no repeats within one instantiation.
  const char* name;
  // A std::string and not a pointer, because a row may hold zero bytes. A plain literal converted
  // to it stops at its first zero, so such a row has to go through Bytes.
  std::string xml;
  std::optional<ErrorCode> error;  // nullopt: the document is accepted
};

// All bytes of a literal, zero bytes included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the literal's closing zero, which is dropped here. For "<a>\0</a>", N is 9 and the
  // result has 8 bytes, with the zero byte in the middle kept.
  return std::string(literal, N - 1);
}

// GoogleTest calls this once for each row to name its test, so a failure shows the row's own name
// instead of its index.
std::string PrintCase(const testing::TestParamInfo<VerdictCase>& info) { return info.param.name; }

// Makes the parser's UTF-16 text printable in failure messages. It loses information: a unit from
// 0x80 up becomes a question mark, and a surrogate pair becomes two. Where descriptions are
// compared through it, they are compared only as far as their ASCII goes.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? char(c) : '?');
  return out;
}

void ExpectVerdict(const VerdictCase& c) {
  const xml::ParseResult r = xml::Parse(c.xml);
  if (!c.error) {
    // The operands after << are evaluated only when the check fails, so r.error is not touched for
    // a document that was accepted as expected.
    EXPECT_NE(r.document, nullptr) << Narrow(r.error->description) << " at line " << r.error->line;
    return;
  }
  // A rejected document has to come without a tree. An error reported beside a usable document
  // would fail here, even with the right code.
  ASSERT_EQ(r.document, nullptr);
  // Has to come before the next two checks, which dereference the error.
  ASSERT_TRUE(r.error.has_value());
  EXPECT_EQ(r.error->code, *c.error) << Narrow(r.error->description);
  // The wording is left open in these tables. Tests further down pin the descriptions that matter,
  // such as those of the two entity limits.
  EXPECT_FALSE(r.error->description.empty());
}

// One verdict per row: accepted, or rejected for the expected reason.
class Verdicts : public testing::TestWithParam<VerdictCase> {};
// The single body behind the three tables instantiated on Verdicts. A new rule normally needs just
// a new row in the table it belongs to.
TEST_P(Verdicts, Expected) { ExpectVerdict(GetParam()); }

// Many rejected rows have an accepted neighbour that differs in one point, so that a rule made too
// strict fails as well: "]]>" in text is refused, while "]] ]>]" and "]]&gt;" are taken. The
// twenty nines of CharRefBeyondUnicode exceed 64 bits, so a sum that wrapped round while reading
// digits could land on a legal character. In FifthEditionNameCharacters the name is U+20AC, which
// may start a name, then U+0300 and U+00B7, which may only continue one.
INSTANTIATE_TEST_SUITE_P(
    XmlWellFormedness, Verdicts,
    testing::Values(
        VerdictCase{"OneEmptyElement", "<a/>", std::nullopt},
        VerdictCase{"DeclarationWithAllParts", "<?xml version='1.0' encoding='utf-8' standalone='no' ?><a/>", std::nullopt},
        VerdictCase{"DeclarationWithoutVersion", "<?xml encoding='UTF-8'?><a/>", ErrorCode::BadXmlDeclaration},
        VerdictCase{"DeclarationPartsOutOfOrder", "<?xml version='1.0' standalone='no' encoding='UTF-8'?><a/>", ErrorCode::BadXmlDeclaration},
        VerdictCase{"DeclarationPartsWithoutSpace", "<?xml version='1.0'encoding='UTF-8'?><a/>", ErrorCode::BadXmlDeclaration},
        VerdictCase{"VersionNotOnePointSomething", "<?xml version='2.0'?><a/>", ErrorCode::BadXmlDeclaration},
        // The usual declaration, compared in words, with one unit changed where each word ends.
        VerdictCase{"UsualDeclarationInDoubleQuotes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", std::nullopt},
        // A value that opens with one kind of quotes and not the other runs to the end.
        VerdictCase{"VersionQuotesMixed", "<?xml version=\"1.0' encoding='UTF-8'?><a/>", ErrorCode::UnexpectedEnd},
        VerdictCase{"EncodingQuotesMixed", "<?xml version='1.0' encoding=\"UTF-8'?><a/>", ErrorCode::UnexpectedEnd},
        VerdictCase{"EncodingValueWithoutQuote", "<?xml version='1.0' encoding=xUTF-8'?><a/>", ErrorCode::BadXmlDeclaration},
        VerdictCase{"EncodingMisspeltAtWordEnd", "<?xml version='1.0' encodinG='UTF-8'?><a/>", ErrorCode::BadXmlDeclaration},
        VerdictCase{"VersionMisspeltAtWordEnd", "<?xml veRsion='1.0' encoding='UTF-8'?><a/>", ErrorCode::BadXmlDeclaration},
        VerdictCase{"VersionOnePointOneReadAsOnePointZero", "<?xml version='1.1'?><a/>", std::nullopt},
        VerdictCase{"StandaloneNeitherYesNorNo", "<?xml version='1.0' standalone='true'?><a/>", ErrorCode::BadXmlDeclaration},
        VerdictCase{"DeclarationAfterWhiteSpace", " <?xml version='1.0'?><a/>", ErrorCode::MisplacedXmlDeclaration},
        VerdictCase{"DeclarationInContent", "<a><?xml version='1.0'?></a>", ErrorCode::MisplacedXmlDeclaration},
        VerdictCase{"ReservedTargetInOtherCase", "<a><?XmL x?></a>", ErrorCode::BadProcessingInstruction},
        VerdictCase{"TargetThatOnlyStartsWithXml", "<?xml-stylesheet href='s.xsl'?><a/>", std::nullopt},
        VerdictCase{"TargetFollowedByNonSpace", "<a><?pi+x?></a>", ErrorCode::BadProcessingInstruction},
        VerdictCase{"CommentWithDoubleHyphen", "<a><!-- x -- y --></a>", ErrorCode::DoubleHyphenInComment},
        VerdictCase{"CommentEndingInThreeHyphens", "<a><!-- x ---></a>", ErrorCode::DoubleHyphenInComment},
        VerdictCase{"UnterminatedComment", "<a><!-- x </a>", ErrorCode::UnexpectedEnd},
        VerdictCase{"CDataEndInText", "<a>x]]>y</a>", ErrorCode::CDataEndInText},
        VerdictCase{"BracketsWithoutCDataEnd", "<a>]] ]>]</a>", std::nullopt},
        VerdictCase{"CDataEndEscaped", "<a>]]&gt;</a>", std::nullopt},
        VerdictCase{"LessThanInAttribute", "<a b='<'/>", ErrorCode::LessThanInAttribute},
        VerdictCase{"AmpersandWithoutName", "<a>& b</a>", ErrorCode::BadEntityReference},
        VerdictCase{"ReferenceWithoutSemicolon", "<a>&amp b</a>", ErrorCode::BadEntityReference},
        VerdictCase{"DuplicateAttribute", "<a b='1' c='2' b='3'/>", ErrorCode::DuplicateAttribute},
        VerdictCase{"AttributesWithoutSpace", "<a b='1'c='2'/>", ErrorCode::SpaceExpectedBeforeAttribute},
        VerdictCase{"UnquotedAttribute", "<a b=1/>", ErrorCode::QuoteExpected},
        VerdictCase{"AttributeWithoutValue", "<a b/>", ErrorCode::EqualsExpected},
        VerdictCase{"CharRefToNul", "<a>&#0;</a>", ErrorCode::IllegalCharacterReference},
        VerdictCase{"CharRefToSurrogate", "<a>&#xD800;</a>", ErrorCode::IllegalCharacterReference},
        VerdictCase{"CharRefToNonCharacter", "<a>&#xFFFE;</a>", ErrorCode::IllegalCharacterReference},
        VerdictCase{"CharRefBeyondUnicode", "<a>&#99999999999999999999;</a>", ErrorCode::IllegalCharacterReference},
        VerdictCase{"CharRefWithUpperX", "<a>&#X41;</a>", ErrorCode::BadCharacterReference},
        VerdictCase{"CharRefToSupplementary", "<a>&#x10FFFF;&#65536;</a>", std::nullopt},
        VerdictCase{"ControlCharacterInText", "<a>\x01</a>", ErrorCode::InvalidChar},
        VerdictCase{"NulInText", Bytes("<a>\0</a>"), ErrorCode::InvalidChar},
        VerdictCase{"NonCharacterInText", "<a>\xEF\xBF\xBF</a>", ErrorCode::InvalidChar},
        VerdictCase{"SecondTopLevelElement", "<a/><b/>", ErrorCode::MultipleRootElements},
        VerdictCase{"TextBeforeRoot", "x<a/>", ErrorCode::TextOutsideRoot},
        VerdictCase{"TextAfterRoot", "<a/>\nx", ErrorCode::TextOutsideRoot},
        VerdictCase{"ReferenceAfterRoot", "<a/>&#32;", ErrorCode::ReferenceOutsideRoot},
        VerdictCase{"CDataBeforeRoot", "<![CDATA[x]]><a/>", ErrorCode::CDataOutsideRoot},
        VerdictCase{"MiscAroundRoot", "<!--c--> <?p d?>\n<a/>\t<!--d--><?q?>\r\n", std::nullopt},
        VerdictCase{"NoElementAtAll", "<?xml version='1.0'?><!--c-->", ErrorCode::NoRootElement},
        VerdictCase{"EmptyInput", "", ErrorCode::NoRootElement},
        VerdictCase{"UnclosedElement", "<a><b></b>", ErrorCode::UnclosedElement},
        VerdictCase{"EndTagOfAnotherName", "<a></b>", ErrorCode::EndTagMismatch},
        VerdictCase{"EndTagAfterRoot", "<a/></a>", ErrorCode::EndTagWithoutStart},
        VerdictCase{"EndTagWithSpace", "<a></a \n>", std::nullopt},
        VerdictCase{"EndTagLongerThanTheOpenName", "<abc></abcd>", ErrorCode::EndTagMismatch},
        VerdictCase{"EndTagShorterThanTheOpenName", "<abc></ab>", ErrorCode::EndTagMismatch},
        VerdictCase{"EndTagGoingOnWithANonAsciiNameChar", "<ab></ab\xC3\xA9>", ErrorCode::EndTagMismatch},
        VerdictCase{"EndTagCutShortAtTheEnd", "<abc></abc", ErrorCode::UnexpectedEnd},
        VerdictCase{"NameStartingWithDigit", "<1a/>", ErrorCode::NameExpected},
        VerdictCase{"FifthEditionNameCharacters", "<\xE2\x82\xAC\xCC\x80\xC2\xB7/>", std::nullopt},
        VerdictCase{"MarkupStartUnknown", "<a><!foo></a>", ErrorCode::BadMarkup},
        VerdictCase{"DoctypeAfterRoot", "<a/><!DOCTYPE a>", ErrorCode::MisplacedDoctype},
        VerdictCase{"TwoDoctypes", "<!DOCTYPE a><!DOCTYPE a><a/>", ErrorCode::MisplacedDoctype},
        VerdictCase{"DoctypeWithExternalId", "<!DOCTYPE a PUBLIC '-//Q//DTD A//EN' 'a.dtd'><a/>", std::nullopt},
        VerdictCase{"DoctypePublicWithoutSystem", "<!DOCTYPE a PUBLIC '-//Q//A'><a/>", ErrorCode::QuoteExpected}),
    PrintCase);

// Two codes stand for repeated attributes. The same name written twice is DuplicateAttribute; p:b
// and q:b with both prefixes bound to urn:u are DuplicateExpandedAttribute, since they clash only
// once the prefixes are resolved. The AmongMany rows repeat such cases with 18 to 20 attributes on
// one tag, for example two declarations, seventeen p: names and q:a7.
// ManyPrefixedAttributesInTwoNamespaces is the accepted counterpart: the same 20 attributes, but
// with q bound to another namespace.
INSTANTIATE_TEST_SUITE_P(
    XmlNamespaces, Verdicts,
    testing::Values(
        VerdictCase{"UndeclaredElementPrefix", "<p:a/>", ErrorCode::UndeclaredPrefix},
        VerdictCase{"UndeclaredAttributePrefix", "<a p:b='1'/>", ErrorCode::UndeclaredPrefix},
        VerdictCase{"PrefixOutOfScope", "<a><b xmlns:p='urn:p'/><p:c/></a>", ErrorCode::UndeclaredPrefix},
        VerdictCase{"PrefixDeclaredOnSameElement", "<p:a xmlns:p='urn:p' p:b='1'/>", std::nullopt},
        VerdictCase{"SameLocalNameInTwoNamespaces", "<a xmlns:p='urn:p' xmlns:q='urn:q' p:b='1' q:b='2'/>", std::nullopt},
        VerdictCase{"SameNamespaceTwoPrefixes", "<a xmlns:p='urn:u' xmlns:q='urn:u' p:b='1' q:b='2'/>", ErrorCode::DuplicateExpandedAttribute},
        VerdictCase{"PrefixDeclaredTwice", "<a xmlns:p='urn:u' xmlns:p='urn:v'/>", ErrorCode::DuplicateAttribute},
        VerdictCase{"XmlPrefixNeedsNoDeclaration", "<a xml:lang='en'/>", std::nullopt},
        VerdictCase{"XmlPrefixWithItsOwnName", "<a xmlns:xml='http://www.w3.org/XML/1998/namespace'/>", std::nullopt},
        VerdictCase{"XmlPrefixRebound", "<a xmlns:xml='urn:other'/>", ErrorCode::ReservedPrefix},
        VerdictCase{"XmlNamespaceOnOtherPrefix", "<a xmlns:p='http://www.w3.org/XML/1998/namespace'/>", ErrorCode::ReservedPrefix},
        VerdictCase{"XmlnsPrefixDeclared", "<a xmlns:xmlns='urn:x'/>", ErrorCode::ReservedPrefix},
        VerdictCase{"XmlnsNamespaceAsDefault", "<a xmlns='http://www.w3.org/2000/xmlns/'/>", ErrorCode::ReservedPrefix},
        VerdictCase{"XmlnsPrefixOnElement", "<xmlns:a/>", ErrorCode::ReservedPrefix},
        VerdictCase{"PrefixUndeclared", "<a xmlns:p=''/>", ErrorCode::EmptyPrefixBinding},
        VerdictCase{"DefaultNamespaceUndeclared", "<a xmlns='urn:a'><b xmlns=''/></a>", std::nullopt},
        VerdictCase{"TwoColonsInName", "<a:b:c xmlns:a='urn:a'/>", ErrorCode::BadQualifiedName},
        VerdictCase{"LeadingColon", "<:a/>", ErrorCode::BadQualifiedName},
        VerdictCase{"TrailingColonInAttribute", "<a b:='1'/>", ErrorCode::BadQualifiedName},
        VerdictCase{"LocalPartStartingWithDigit", "<p:1 xmlns:p='urn:p'/>", ErrorCode::BadQualifiedName},
        VerdictCase{"ColonInTarget", "<a><?p:q x?></a>", ErrorCode::ColonInName},
        VerdictCase{"ColonInEntityName", "<!DOCTYPE a [<!ENTITY a:b 'x'>]><a/>", ErrorCode::ColonInName},
        VerdictCase{"NamespaceNameFromEntity", "<!DOCTYPE p:a [<!ENTITY u 'urn:x'>]><p:a xmlns:p='&u;'/>", std::nullopt},
        VerdictCase{"PrefixDeclaredByDtdDefault", "<!DOCTYPE p:a [<!ATTLIST p:a xmlns:p CDATA 'urn:x'>]><p:a/>", std::nullopt},
        VerdictCase{"DtdDefaultBindingTheXmlnsName", "<!DOCTYPE a [<!ATTLIST a xmlns:p CDATA 'http://www.w3.org/2000/xmlns/'>]><a/>", ErrorCode::ReservedPrefix},
        VerdictCase{"DtdDefaultRestatingTheXmlPrefix", "<!DOCTYPE a [<!ATTLIST b xmlns:xml CDATA 'http://www.w3.org/XML/1998/namespace'>]><a><b/><b xml:lang='en'/></a>", std::nullopt},
        VerdictCase{"SameNamespaceTwoPrefixesAmongMany", "<a xmlns:p='urn:u' xmlns:q='urn:u' p:a0='' p:a1='' p:a2='' p:a3='' p:a4='' p:a5='' p:a6='' p:a7='' p:a8='' p:a9='' p:b0='' p:b1='' p:b2='' p:b3='' p:b4='' p:b5='' p:b6='' q:a7=''/>", ErrorCode::DuplicateExpandedAttribute},
        // Past the pairwise limit, declarations are found twice as they bind, the others by hashing.
        VerdictCase{"PrefixDeclaredTwiceAmongMany", "<a xmlns:p='urn:u' a0='' a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9='' b0='' b1='' b2='' b3='' b4='' b5='' xmlns:p='urn:u'/>", ErrorCode::DuplicateAttribute},
        VerdictCase{"DefaultDeclaredTwiceAmongMany", "<a xmlns='urn:u' a0='' a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9='' b0='' b1='' b2='' b3='' b4='' b5='' xmlns='urn:v'/>", ErrorCode::DuplicateAttribute},
        VerdictCase{"XmlPrefixDeclaredTwiceAmongMany", "<a xmlns:xml='http://www.w3.org/XML/1998/namespace' a0='' a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9='' b0='' b1='' b2='' b3='' b4='' b5='' xmlns:xml='http://www.w3.org/XML/1998/namespace'/>", ErrorCode::DuplicateAttribute},
        VerdictCase{"PrefixOfTheParentDeclaredAgainAmongMany", "<a xmlns:p='urn:u'><b xmlns:p='urn:v' a0='' a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9='' b0='' b1='' b2='' b3='' b4='' b5=''/><c xmlns:p='urn:w'/></a>", std::nullopt},
        VerdictCase{"ManyPrefixedAttributesInTwoNamespaces", "<a xmlns:p='urn:u' xmlns:q='urn:v' p:a0='' p:a1='' p:a2='' p:a3='' p:a4='' p:a5='' p:a6='' p:a7='' p:a8='' p:a9='' p:b0='' p:b1='' p:b2='' p:b3='' p:b4='' p:b5='' p:b6='' q:a7=''/>", std::nullopt},
        VerdictCase{"DtdDefaultWithUndeclaredPrefix", "<!DOCTYPE a [<!ATTLIST a q:b CDATA 'v'>]><a/>", ErrorCode::UndeclaredPrefix}),
    PrintCase);

// Nested entities that grow tenfold at each level. l0 is 3 units, l1 is 30, and l9 would be 3 *
// 10^9 units from a document of about 540 bytes. The parser has to count while it expands: one
// that expanded first and measured afterwards would have to produce the three billion units before
// refusing them.
std::string BillionLaughs() {
  std::string dtd = "<!DOCTYPE a [<!ENTITY l0 'lol'>";
  for (int i = 1; i < 10; ++i) {
    // Entity li is ten references to the one before it, so l1 is "&l0;" ten times. A general
    // reference inside an entity value is kept as written when the entity is declared, so the
    // growth happens only at the &l9; in the content.
    dtd += "<!ENTITY l" + std::to_string(i) + " '";
    for (int k = 0; k < 10; ++k) dtd += "&l" + std::to_string(i - 1) + ";";
    dtd += "'>";
  }
  return dtd + "]><a>&l9;</a>";
}

// Growth without nesting: 100,000 units used 200 times make 20 million from about 101 KB of input.
// No entity refers to another, so a check of depth or of a single entity's size would let this
// through; the total has to be counted.
std::string OneBigEntityManyTimes() {
  std::string doc = "<!DOCTYPE a [<!ENTITY e '" + std::string(100000, 'x') + "'>]><a>";
  for (int i = 0; i < 200; ++i) doc += "&e;";
  return doc + "</a>";
}

// Builds e0 to e(depth), each one a reference to the entity before it, and refers to the last.
// With depth 2, e2 opens e1, which opens e0, so three entities are open at once. The expansion is
// a single x at whatever depth, which keeps the size limit out of the result and leaves the depth
// limit alone to decide.
std::string EntityChain(int depth) {
  // The chain's end. It holds no reference, so the loop can start at 1 and name entity i - 1 each
  // time.
  std::string doc = "<!DOCTYPE a [<!ENTITY e0 'x'>";
  for (int i = 1; i <= depth; ++i)
    doc += "<!ENTITY e" + std::to_string(i) + " '&e" + std::to_string(i - 1) + ";'>";
  return doc + "]><a>&e" + std::to_string(depth) + ";</a>";
}

// The same chain referenced from an attribute value.
std::string AttributeEntityChain(int depth) {
  // Keeps the declarations of EntityChain and swaps the root for one with the reference in an
  // attribute. The search finds the root's tag because "<a>" does not occur in the declarations,
  // where the name a is followed by a space. References in attribute values are expected to obey
  // the same depth limit as those in content.
  const std::string doc = EntityChain(depth);
  return doc.substr(0, doc.find("<a>")) + "<a b='&e" + std::to_string(depth) + ";'/>";
}

// Several rows turn on when a reference is expanded. In an entity value, '&#60;' becomes "<" at
// the declaration, so using it in an attribute is an error; '&#38;#60;' becomes the text "&#60;",
// which is read at the use as a plain character and accepted. An undeclared entity is tolerated
// when an external subset exists that could declare it, and standalone='yes' takes that excuse
// away. The depth rows bracket the limit with chains of 30, accepted, and 40, refused. The
// generated documents are built when the tests are registered, not when their rows run.
INSTANTIATE_TEST_SUITE_P(
    XmlDtdAndEntities, Verdicts,
    testing::Values(
        VerdictCase{"UndeclaredEntity", "<a>&e;</a>", ErrorCode::UndeclaredEntity},
        VerdictCase{"UndeclaredEntityInAttribute", "<a b='&e;'/>", ErrorCode::UndeclaredEntity},
        VerdictCase{"UndeclaredEntityWithExternalSubsetIsSkipped", "<!DOCTYPE a SYSTEM 'a.dtd'><a>&e;</a>", std::nullopt},
        VerdictCase{"UndeclaredEntityInStandaloneDocument", "<?xml version='1.0' standalone='yes'?><!DOCTYPE a SYSTEM 'a.dtd'><a>&e;</a>", ErrorCode::UndeclaredEntity},
        VerdictCase{"EntitiesReferringToEachOther", "<!DOCTYPE a [<!ENTITY e '&f;'><!ENTITY f '&e;'>]><a>&e;</a>", ErrorCode::RecursiveEntity},
        VerdictCase{"EntityReferringToItselfInAttribute", "<!DOCTYPE a [<!ENTITY e 'x&e;'>]><a b='&e;'/>", ErrorCode::RecursiveEntity},
        VerdictCase{"ExternalEntityInContentIsNotRead", "<!DOCTYPE a [<!ENTITY e SYSTEM '/etc/passwd'>]><a>&e;</a>", std::nullopt},
        VerdictCase{"ExternalEntityInAttribute", "<!DOCTYPE a [<!ENTITY e SYSTEM 'e.xml'>]><a b='&e;'/>", ErrorCode::ExternalEntityInAttribute},
        VerdictCase{"UnparsedEntityInContent", "<!DOCTYPE a [<!NOTATION n SYSTEM 'n'><!ENTITY e SYSTEM 'e' NDATA n>]><a>&e;</a>", ErrorCode::UnparsedEntityReference},
        VerdictCase{"LessThanThroughEntityInAttribute", "<!DOCTYPE a [<!ENTITY e '&#60;'>]><a b='&e;'/>", ErrorCode::LessThanInAttribute},
        VerdictCase{"EscapedLessThanThroughEntityInAttribute", "<!DOCTYPE a [<!ENTITY e '&#38;#60;'>]><a b='&e;'/>", std::nullopt},
        VerdictCase{"ElementClosedOutsideItsEntity", "<!DOCTYPE a [<!ENTITY e '<b>'>]><a>&e;</b></a>", ErrorCode::EntityNotBalanced},
        VerdictCase{"EntityClosingAnOuterElement", "<!DOCTYPE a [<!ENTITY e '</a>'>]><a>&e;", ErrorCode::EntityNotBalanced},
        VerdictCase{"MarkupCutByEntityEnd", "<!DOCTYPE a [<!ENTITY e '<b'>]><a>&e;/></a>", ErrorCode::UnexpectedEnd},
        VerdictCase{"ParameterEntityInsideDeclaration", "<!DOCTYPE a [<!ENTITY % p 'CDATA'><!ATTLIST a b %p; #IMPLIED>]><a/>", ErrorCode::ParameterEntityInDeclaration},
        VerdictCase{"ParameterEntityInEntityValue", "<!DOCTYPE a [<!ENTITY % p 'x'><!ENTITY e '%p;'>]><a/>", ErrorCode::ParameterEntityInDeclaration},
        VerdictCase{"ParameterEntityBetweenDeclarations", "<!DOCTYPE a [<!ENTITY % p '<!ENTITY e \"x\">'>%p;]><a>&e;</a>", std::nullopt},
        VerdictCase{"UndeclaredParameterEntity", "<!DOCTYPE a [%p;]><a/>", std::nullopt},
        VerdictCase{"ConditionalSection", "<!DOCTYPE a [<![INCLUDE[<!ELEMENT a ANY>]]>]><a/>", ErrorCode::ConditionalSectionInInternalSubset},
        VerdictCase{"ContentModelMixingSeparators", "<!DOCTYPE a [<!ELEMENT a (b,c|d)>]><a/>", ErrorCode::BadDeclaration},
        VerdictCase{"MixedContentWithoutStar", "<!DOCTYPE a [<!ELEMENT a (#PCDATA|b)>]><a/>", ErrorCode::BadDeclaration},
        VerdictCase{"NestedContentModel", "<!DOCTYPE a [<!ELEMENT a ((b|c)*,(d,e?)+)?><!ELEMENT b (#PCDATA|c)*>]><a/>", std::nullopt},
        VerdictCase{"AttributeListOfEveryType", "<!DOCTYPE a [<!NOTATION n PUBLIC 'n'><!ATTLIST a b CDATA #IMPLIED c ID #REQUIRED d (x|y) 'x' e NOTATION (n) #FIXED 'n' f NMTOKENS ' a  b '>]><a c='i'/>", std::nullopt},
        VerdictCase{"AttributeDefaultWithLessThan", "<!DOCTYPE a [<!ATTLIST a b CDATA '<'>]><a/>", ErrorCode::LessThanInAttribute},
        VerdictCase{"EntityDeclarationWithoutSpace", "<!DOCTYPE a [<!ENTITYe 'x'>]><a/>", ErrorCode::BadDeclaration},
        VerdictCase{"BillionLaughs", BillionLaughs(), ErrorCode::EntityLimitExceeded},
        VerdictCase{"OneBigEntityManyTimes", OneBigEntityManyTimes(), ErrorCode::EntityLimitExceeded},
        VerdictCase{"EntitiesNestedWithinTheLimit", EntityChain(30), std::nullopt},
        VerdictCase{"EntitiesNestedTooDeep", EntityChain(40), ErrorCode::EntityDepthExceeded},
        VerdictCase{"EntitiesNestedTooDeepInAttribute", AttributeEntityChain(40), ErrorCode::EntityDepthExceeded},
        VerdictCase{"EntitiesNestedWithinTheLimitInAttribute", AttributeEntityChain(30), std::nullopt}),
    PrintCase);

// A row of raw input bytes and what they should decode to. Unlike VerdictCase it also checks the
// text, since a wrong code page can still give a well-formed document: the byte 0x80 is U+20AC in
// windows-1252 and a control character in ISO-8859-1.
struct EncodingCase {
  const char* name;
  std::string bytes;
  std::optional<ErrorCode> error;
  // Left empty in the rejected rows, where it is not looked at.
  std::u16string rootText;  // the root's first text, when accepted
};

std::string PrintEncoding(const testing::TestParamInfo<EncodingCase>& info) { return info.param.name; }

// UTF-16 bytes of ASCII text, with its byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  // The mark comes first and decides how the rest is read: FE FF for the high byte first, FF FE
  // for the low byte first.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // The other byte of each unit is written as zero, which is right only for ASCII. "<" becomes 3C
  // 00 in little-endian and 00 3C in big-endian. Rows with other characters in UTF-16 therefore
  // spell out their bytes through Bytes.
  for (char c : ascii) {
    if (bigEndian) out.push_back('\0');
    out.push_back(c);
    if (!bigEndian) out.push_back('\0');
  }
  return out;
}

class Encodings : public testing::TestWithParam<EncodingCase> {};
// An accepted row's document has to have a root named a whose first child is text, because the
// checks below walk to that node.
TEST_P(Encodings, ReadAsDeclared) {
  const EncodingCase& c = GetParam();
  const xml::ParseResult r = xml::Parse(c.bytes);
  if (c.error) {
    // Stops the test before the error is dereferenced if the document was accepted by mistake.
    ASSERT_EQ(r.document, nullptr);
    EXPECT_EQ(r.error->code, *c.error) << Narrow(r.error->description);
    return;
  }
  ASSERT_NE(r.document, nullptr) << Narrow(r.error->description);
  const xml::Element* root = r.document->DocumentElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), u"a");
  const auto* text = xml::AsCharacterData(root->FirstChild());
  // Guards the next line against a root whose first child is missing or is not character data.
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Value(), c.rootText);
}
// Some of the byte strings need decoding by hand. In Utf16WithNonAscii the "=" is the byte 3D, so
// 3D D8 00 DE are the units D83D DE00, the pair for U+1F600. Utf8Overlong is C0 AF, a two-byte
// form of "/"; Utf8Surrogate is ED A0 80, which would be U+D800; Utf8BeyondUnicode is F4 90 80 80,
// which would be U+110000. The mismatch rows pair a mark, or its absence, with a declaration that
// contradicts it.
INSTANTIATE_TEST_SUITE_P(
    Xml, Encodings,
    testing::Values(
        EncodingCase{"Utf8WithoutMark", "<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>", std::nullopt, u"\u00E9\u20AC\U0001F600"},
        EncodingCase{"Utf8MarkSkipped", "\xEF\xBB\xBF<a>x</a>", std::nullopt, u"x"},
        EncodingCase{"Utf8MarkWithDeclaration", "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?><a>x</a>", std::nullopt, u"x"},
        EncodingCase{"Utf16LittleEndian", Utf16("<?xml version='1.0' encoding='UTF-16'?><a>x</a>", false), std::nullopt, u"x"},
        EncodingCase{"Utf16BigEndian", Utf16("<a>x</a>", true), std::nullopt, u"x"},
        EncodingCase{"Utf16WithNonAscii", Bytes("\xFF\xFE<\0a\0>\0\xE9\0=\xD8\x00\xDE<\0/\0a\0>\0"), std::nullopt, u"\u00E9\U0001F600"},
        EncodingCase{"Latin1", "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9\x85</a>", std::nullopt, u"\u00E9\u0085"},
        EncodingCase{"Latin1Alias", "<?xml version='1.0' encoding='latin1'?><a>\xFF</a>", std::nullopt, u"\u00FF"},
        EncodingCase{"Latin1AliasWithoutSeparator", "<?xml version='1.0' encoding='ISO8859-1'?><a>\xE9</a>", std::nullopt, u"\u00E9"},
        EncodingCase{"Windows1252", "<?xml version='1.0' encoding='windows-1252'?><a>\x80\x93\xE9</a>", std::nullopt, u"\u20AC\u201C\u00E9"},
        EncodingCase{"Windows1252Alias", "<?xml version='1.0' encoding='x-cp1252'?><a>\x80</a>", std::nullopt, u"\u20AC"},
        EncodingCase{"UsAscii", "<?xml version='1.0' encoding='US-ASCII'?><a>x</a>", std::nullopt, u"x"},
        EncodingCase{"NameInOtherCase", "<?xml version='1.0' encoding='uTf-8'?><a>x</a>", std::nullopt, u"x"},
        EncodingCase{"NameOneLetterFromUtf8", "<?xml version='1.0' encoding='UTG-8'?><a/>", ErrorCode::UnsupportedEncoding, {}},
        EncodingCase{"NameOneMarkFromUtf8", "<?xml version='1.0' encoding='utf.8'?><a/>", ErrorCode::UnsupportedEncoding, {}},
        EncodingCase{"Windows1252UndefinedByte", "<?xml version='1.0' encoding='windows-1252'?><a>\x81</a>", ErrorCode::InvalidBytes, {}},
        EncodingCase{"UsAsciiHighByte", "<?xml version='1.0' encoding='US-ASCII'?><a>\xE9</a>", ErrorCode::InvalidBytes, {}},
        EncodingCase{"UnsupportedName", "<?xml version='1.0' encoding='EBCDIC-US'?><a/>", ErrorCode::UnsupportedEncoding, {}},
        EncodingCase{"MalformedName", "<?xml version='1.0' encoding='-utf8'?><a/>", ErrorCode::BadXmlDeclaration, {}},
        EncodingCase{"Utf16EncodingValueWithoutQuote", Utf16("<?xml version='1.0' encoding=xUTF-16'?><a/>", false), ErrorCode::BadXmlDeclaration, {}},
        EncodingCase{"Utf16EncodingQuotesMixed", Utf16("<?xml version='1.0' encoding=\"UTF-16'?><a/>", false), ErrorCode::UnexpectedEnd, {}},
        EncodingCase{"Utf16DeclaredWithoutMark", "<?xml version='1.0' encoding='UTF-16'?><a/>", ErrorCode::EncodingMismatch, {}},
        EncodingCase{"Utf8MarkDeclaringLatin1", "\xEF\xBB\xBF<?xml version='1.0' encoding='ISO-8859-1'?><a/>", ErrorCode::EncodingMismatch, {}},
        EncodingCase{"Utf16MarkDeclaringUtf8", Utf16("<?xml version='1.0' encoding='UTF-8'?><a/>", false), ErrorCode::EncodingMismatch, {}},
        EncodingCase{"Utf16MarkDeclaringLatin1", Utf16("<?xml version='1.0' encoding='latin1'?><a/>", true), ErrorCode::EncodingMismatch, {}},
        EncodingCase{"Utf16InSmallLetters", Utf16("<?xml version='1.0' encoding='utf-16'?><a>x</a>", true), std::nullopt, u"x"},
        EncodingCase{"Utf16OddLength", Utf16("<a/>", false) + "x", ErrorCode::InvalidBytes, {}},
        EncodingCase{"Utf16UnpairedSurrogate", Bytes("\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0"), ErrorCode::InvalidBytes, {}},
        EncodingCase{"Utf8Truncated", "<a>\xE2\x82</a>", ErrorCode::InvalidBytes, {}},
        EncodingCase{"Utf8Overlong", "<a>\xC0\xAF</a>", ErrorCode::InvalidBytes, {}},
        EncodingCase{"Utf8Surrogate", "<a>\xED\xA0\x80</a>", ErrorCode::InvalidBytes, {}},
        EncodingCase{"Utf8BeyondUnicode", "<a>\xF4\x90\x80\x80</a>", ErrorCode::InvalidBytes, {}},
        EncodingCase{"Utf8InvalidInName", "<a\xFF/>", ErrorCode::InvalidBytes, {}},
        // Outside the root element too, bytes that make no character are reported as such.
        EncodingCase{"Utf8InvalidByteAfterRoot", "<a/>\xFF", ErrorCode::InvalidBytes, {}},
        EncodingCase{"Utf8InvalidByteBeforeRoot", "\n\xC0\xAF<a/>", ErrorCode::InvalidBytes, {}},
        EncodingCase{"Utf16LoneSurrogateAtTheEnd", Bytes("\xFF\xFE<\0a\0/\0>\0\x00\xD8"), ErrorCode::InvalidBytes, {}},
        EncodingCase{"Utf16LoneLowSurrogateAfterRoot", Bytes("\xFF\xFE<\0a\0/\0>\0\n\0\x00\xDC"), ErrorCode::InvalidBytes, {}},
        EncodingCase{"Utf8TextAfterRootStaysText", "<a/>\xC3\xA9", ErrorCode::TextOutsideRoot, {}}),
    PrintEncoding);

// The text in UTF-16 or UTF-32, in either order, without a byte-order mark.
std::string InUnits(const std::u32string& text, size_t unitBytes, bool bigEndian) {
  // Works in two steps, first from characters to code units and then from units to bytes, so that
  // the byte order is handled in one place for both sizes.
  std::u32string units;
  for (char32_t c : text) {
    // Splits a character beyond U+FFFF into surrogates, which only UTF-16 needs. For U+1F600 the
    // remainder is 0xF600: its upper bits give 0xD800 + 0x3D = 0xD83D and its lower ten bits give
    // 0xDC00 + 0x200 = 0xDE00.
    if (unitBytes == 2 && c >= 0x10000) units += {0xD800 + ((c - 0x10000) >> 10), 0xDC00 + ((c - 0x10000) & 0x3FF)};
    else units += c;
  }
  std::string out;
  // Big-endian output starts with the highest byte, so the shift falls as k rises; little-endian
  // is the reverse. The unit 0x3C in four bytes gives 00 00 00 3C or 3C 00 00 00.
  for (char32_t u : units)
    for (size_t k = 0; k < unitBytes; ++k)
      out.push_back(char((u >> (8 * (bigEndian ? unitBytes - 1 - k : k))) & 0xFF));
  return out;
}

// UTF-32, and UTF-16 without its byte-order mark, are refused at their start with a message
// that says what was found, and their first line as the source text.
// UTF-16 in the other order than the machine's is turned round eight units at a time, and the
// rest one by one: texts of every length over a few groups, of units whose two bytes differ
// (a unit turned wrongly, or left as it was, reads as another character), read as written in
// both orders.
TEST(XmlEncodings, Utf16OfEveryLengthReadsTheSameInEitherOrder) {
  // Seven units long, counting the surrogate pair as two. Seven and eight have no common factor,
  // so one group of eight after another holds the pattern at a different shift, and a fault at one
  // place in a group meets different units.
  const std::u16string kUnits = u"\u00E9\u20AC\U0001F600\u0416x\u4E2D";
  // With the tags and the bar added, the documents run from 8 to 48 units, so each possible
  // remainder after whole groups of eight occurs several times.
  for (size_t length = 0; length <= 40; ++length) {
    SCOPED_TRACE(std::to_string(length) + " units");
    std::u16string text;
    while (text.size() < length) text += kUnits;
    // Cuts the repeated pattern to the exact length, which may fall between the two halves of the
    // surrogate pair.
    text.resize(length);
    // At lengths 3, 10, 17 and so on the cut leaves the high surrogate last. The bar that follows
    // would make it unpaired and the parser would refuse the document, so it is replaced with a
    // plain letter.
    if (!text.empty() && text.back() >= 0xD800 && text.back() < 0xDC00) text.back() = u'y';  // no lone surrogate
    // The bar keeps the content from being empty at length 0, so the root has a text node to
    // compare in each round.
    const std::u16string doc = u"<a>" + text + u"|</a>";
    // One of the two orders is the machine's own and the other has to be swapped, so both ways of
    // reading are covered on either kind of machine.
    for (const bool bigEndian : {false, true}) {
      std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
      for (char16_t u : doc) {
        const char high = char(u >> 8), low = char(u & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
      }
      const xml::ParseResult r = xml::Parse(bytes);
      ASSERT_NE(r.document, nullptr) << (bigEndian ? "big-endian: " : "little-endian: ") << Narrow(r.error->description);
      EXPECT_EQ(xml::AsCharacterData(r.document->DocumentElement()->FirstChild())->Value(), text + u"|") << bigEndian;
    }
  }
}

TEST(XmlEncodings, UnreadableFormsSayWhatWasFound) {
  // The sourceText expected below ends where this line ends. The carriage return and line feed
  // added in doc must not show up in it.
  const std::u32string line = U"<?xml version=\"1.0\"?>";
  const std::u32string doc = line + U"\r\n<a>\u00E9\U0001F600</a>";
  // The marks with zero bytes are built with an explicit length, since a plain literal would end
  // at the first zero. FF FE 00 00 starts with the two bytes that mark UTF-16 in little-endian, so
  // the parser has to look at four bytes before it settles on UTF-16. The rows without a mark
  // leave it nothing but the pattern of zero bytes around the first characters to go by.
  const struct {
    const char* name;
    std::string bytes;
    ErrorCode code;
    std::u16string description;
    std::u16string sourceText;
  } kCases[] = {
      {"Utf32BigEndianMark", std::string("\0\0\xFE\xFF", 4) + InUnits(doc, 4, true), ErrorCode::UnsupportedEncoding,
       u"The encoding is not supported: \"UTF-32\"", u"<?xml version=\"1.0\"?>"},
      {"Utf32LittleEndianMark", std::string("\xFF\xFE\0\0", 4) + InUnits(doc, 4, false), ErrorCode::UnsupportedEncoding,
       u"The encoding is not supported: \"UTF-32\"", u"<?xml version=\"1.0\"?>"},
      {"Utf32BigEndian", InUnits(U"<a>\U0001F600</a>", 4, true), ErrorCode::UnsupportedEncoding,
       u"The encoding is not supported: \"UTF-32\"", u"<a>\U0001F600</a>"},
      {"Utf32LittleEndian", InUnits(doc, 4, false), ErrorCode::UnsupportedEncoding,
       u"The encoding is not supported: \"UTF-32\"", u"<?xml version=\"1.0\"?>"},
      {"Utf16BigEndianWithoutMark", InUnits(doc, 2, true), ErrorCode::Utf16WithoutByteOrderMark,
       u"A document in UTF-16 must begin with a byte-order mark", u"<?xml version=\"1.0\"?>"},
      {"Utf16LittleEndianWithoutMark", InUnits(U"<a>\u00E9</a>", 2, false), ErrorCode::Utf16WithoutByteOrderMark,
       u"A document in UTF-16 must begin with a byte-order mark", u"<a>\u00E9</a>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const xml::ParseResult r = xml::Parse(c.bytes);
    // Comes first because the checks after it read the error's members.
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(r.error->code, c.code);
    EXPECT_EQ(r.error->description, c.description);
    EXPECT_EQ(r.error->line, 1u);
    // The line has to arrive decoded, although the document itself is refused. In the
    // Utf32BigEndian row it includes U+1F600, which must come out as a surrogate pair.
    EXPECT_EQ(r.error->sourceText, c.sourceText);
  }
  // The same text with its UTF-16 mark, in either order, is read.
  for (const bool bigEndian : {false, true}) {
    // The counterpart of the UTF-16 rows above: the same bytes with two more in front are
    // accepted, which shows that the missing mark was the reason for the refusal and not the
    // content.
    const std::string marked = (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + InUnits(doc, 2, bigEndian);
    EXPECT_NE(xml::Parse(marked).document, nullptr);
  }
}

// Where an error is expected to be reported. Lines and columns count from 1, and columns count
// UTF-16 units of the decoded text, not bytes. In "<a></b>" the wrong end tag is reported at its
// "<", column 4. In ColumnInUtf16Units the two characters before the end tag take six bytes but
// three units, so the column is 7.
struct PositionCase {
  const char* name;
  std::string xml;
  size_t line;
  size_t column;
  // The line the error is on, without its line end and cut to kSourceTextLimit units. The column
  // is not cut with it: LongLineCut expects column 304, after 3 units of tag and 300 of text,
  // which may lie beyond the text shown.
  std::u16string sourceText;
};

std::string PrintPosition(const testing::TestParamInfo<PositionCase>& info) { return info.param.name; }

class ErrorPosition : public testing::TestWithParam<PositionCase> {};
// Checks the place and not the code, which the verdict tables cover.
TEST_P(ErrorPosition, LineColumnAndSourceLine) {
  const PositionCase& c = GetParam();
  const xml::ParseResult r = xml::Parse(c.xml);
  ASSERT_TRUE(r.error.has_value());
  EXPECT_EQ(r.error->line, c.line);
  EXPECT_EQ(r.error->column, c.column);
  EXPECT_EQ(r.error->sourceText, c.sourceText);
}
INSTANTIATE_TEST_SUITE_P(
    Xml, ErrorPosition,
    testing::Values(
        PositionCase{"FirstLine", "<a></b>", 1, 4, u"<a></b>"},
        PositionCase{"AfterLineFeeds", "<a>\n\n  <b></c>\n</a>", 3, 6, u"  <b></c>"},
        PositionCase{"CrLfCountsOnce", "<a>\r\n\r\n<b></c>\r\n</a>", 3, 4, u"<b></c>"},
        PositionCase{"LoneCarriageReturns", "<a>\r\r<b></c></a>", 3, 4, u"<b></c></a>"},
        PositionCase{"ColumnInUtf16Units", "<a>\xC3\xA9\xF0\x9F\x98\x80</b>", 1, 7, u"<a>\u00E9\U0001F600</b>"},
        PositionCase{"InsideEntityReportsTheReference", "<!DOCTYPE a [<!ENTITY e '<b>'>]>\n<a>x&e;</a>", 2, 5, u"<a>x&e;</a>"},
        PositionCase{"EndOfInput", "<a>\n<b>", 2, 4, u"<b>"},
        PositionCase{"LongLineCut", "<a>" + std::string(300, 'x') + "</b>", 1, 304,
                     u"<a>" + std::u16string(xml::ParseError::kSourceTextLimit - 3, u'x')}),
    PrintPosition);

// A document in UTF-8, or in UTF-16 with its mark: U+D800 stands for a unit that makes no
// character (the byte 0xFF in UTF-8, a lone surrogate in UTF-16).
std::string InForm(const std::u32string& text, bool utf16) {
  // Only UTF-16 gets a mark here. The UTF-8 form relies on the parser's default.
  std::string out = utf16 ? "\xFF\xFE" : "";
  for (const char32_t c : text) {
    if (utf16) {
      // Low byte first, to match the mark. There is no splitting into surrogates, so callers must
      // stay within U+FFFF. A D800 goes out unchanged as the lone surrogate the tests want.
      out.push_back(char(c & 0xFF));
      out.push_back(char(c >> 8));
    } else if (c == 0xD800) {
      // The byte 0xFF does not occur in well-formed UTF-8, so it is invalid wherever it lands.
      out.push_back('\xFF');
    } else if (c < 0x80) {
      out.push_back(char(c));
    } else {
      // The two-byte form, enough up to U+07FF: 0xE9 becomes C3 A9. A test that needs a higher
      // character must extend this first.
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Texts, comments, CDATA sections and processing instructions are scanned many units at a
// time in either form: their ends, references, carriage returns, a character they may not
// hold and a non-ASCII one are found at every offset.
TEST(XmlParser, MarkupDataFoundAtEveryOffset) {
  for (const bool utf16 : {false, true}) {
    // The data before and after the point of interest always add up to 20 units, so that point
    // moves through each offset from 0 to 19 while the rest of the document stays the same length.
    // Since at stays below 20, after has at least one unit, which keeps an inserted "--" or "]]>"
    // apart from the end that follows.
    for (size_t at = 0; at < 20; ++at) {
      const std::u32string before(at, U'x'), after(20 - at, U'y');
      SCOPED_TRACE(std::to_string(at) + (utf16 ? " in UTF-16" : " in UTF-8"));
      const auto parse = [utf16](const std::u32string& doc) { return xml::Parse(InForm(doc, utf16)); };
      const auto value = [&](const std::u32string& doc) {
        const xml::ParseResult r = parse(doc);
        return r.document ? xml::AsCharacterData(r.document->DocumentElement()->FirstChild())->Value() : u"?";
      };
      const std::u16string x(at, u'x'), y(20 - at, u'y');
      // At offset 0 the comment is empty and still has to be a node of its own. The text after it
      // must not be taken for part of it.
      EXPECT_EQ(value(U"<a><!--" + before + U"-->" + after + U"</a>").size(), at);
      EXPECT_EQ(value(U"<a><![CDATA[" + before + U"]]></a>").size(), at);
      EXPECT_EQ(value(U"<a><!--" + before + U"\r\n" + after + U"--></a>"), x + u"\n" + y);
      // The whole value is expected in the first child, so a reference must not split the text
      // into several nodes.
      EXPECT_EQ(value(U"<a>" + before + U"&amp;" + after + U"</a>"), x + u"&" + y);
      // Two forms of line end at once: the pair inside the text becomes one line feed, and so does
      // the lone carriage return just before the end tag.
      EXPECT_EQ(value(U"<a>" + before + U"\r\n" + after + U"\r</a>"), x + u"\n" + y + u"\n");
      EXPECT_EQ(value(U"<a>" + before + U"\u00E9" + after + U"</a>"), x + u"\u00E9" + y);
      EXPECT_EQ(parse(U"<a>" + before + U"]]>" + after + U"</a>").error->code, ErrorCode::CDataEndInText);
      EXPECT_EQ(parse(U"<a>" + before + U"\x01" + after + U"</a>").error->code, ErrorCode::InvalidChar);
      EXPECT_EQ(parse(U"<a><!--" + before + U"--" + after + U"--></a>").error->code, ErrorCode::DoubleHyphenInComment);
      EXPECT_EQ(parse(U"<a><!--" + before + U"\x01" + after + U"--></a>").error->code, ErrorCode::InvalidChar);
      EXPECT_EQ(parse(U"<a><![CDATA[" + before + U"\xD800" + after + U"]]></a>").error->code, ErrorCode::InvalidBytes);
      EXPECT_EQ(value(U"<a><!--" + before + U"\u00E9" + after + U"--></a>"), x + u"\u00E9" + y);
      // The space after the target separates it from the data and is not part of it, so the size
      // is again exactly the offset.
      const xml::ParseResult pi = parse(U"<a><?t " + before + U"?>" + after + U"</a>");
      ASSERT_NE(pi.document, nullptr);
      EXPECT_EQ(xml::AsProcessingInstruction(pi.document->DocumentElement()->FirstChild())->Data().size(), at);
    }
  }
}

// Names are scanned, widened, copied and compared many units at a time in either form: at
// every length, a unit at every offset is taken into the name or ends it as its class says,
// the name comes out whole, a name that differs from another in that unit is told apart from
// it, and a colon there splits it.
TEST(XmlParser, NamesReadAtEveryLengthAndOffset) {
  // The ASCII units sit at the edges of the ranges a name may hold: 0 and 9, A and Z, a and z on
  // one side, and on the other their direct neighbours "/", "@", "[", "`" and "{". A range test
  // that is off by one fails on one of them. The colon is in neither list, since it is allowed but
  // splits the name, and is tried separately below.
  const std::u32string inName = U"-._09AZaz\u00E9\u0161", outOfName = U"/@[`{~\x01";
  for (const bool utf16 : {false, true}) {
    for (size_t length = 2; length <= 40; ++length) {
      // Starts at 1 because a name's first unit follows stricter rules: "-", "." and the digits
      // may continue a name but not begin one.
      for (size_t at = 1; at < length; ++at) {
        SCOPED_TRACE(std::to_string(length) + " units, at " + std::to_string(at) + (utf16 ? " in UTF-16" : " in UTF-8"));
        // A name of n's with one unit replaced, so two names built for the same length and offset
        // differ in exactly that place.
        const auto named = [&](char32_t c) {
          std::u32string name(length, U'n');
          name[at] = c;
          return name;
        };
        for (const char32_t c : inName) {
          const std::u32string name = named(c);
          const xml::ParseResult r = xml::Parse(InForm(U"<" + name + U">t</" + name + U">", utf16));
          ASSERT_NE(r.document, nullptr) << int(r.error->code);
          // Copying unit by unit from UTF-32 to UTF-16 works here because none of the characters
          // tried lies beyond U+FFFF.
          EXPECT_EQ(r.document->DocumentElement()->Name(), std::u16string(name.begin(), name.end()));
        }
        // An end tag that differs from its start tag in one unit, or a sibling's name that
        // does, is told apart.
        const std::u32string plain(length, U'n'), other = named(U'm');
        EXPECT_EQ(xml::Parse(InForm(U"<" + plain + U"></" + other + U">", utf16)).error->code, ErrorCode::EndTagMismatch);
        // The plain name comes twice with the other one between them, so the third element has to
        // be matched with the first and not with the name read just before it.
        const xml::ParseResult siblings =
            xml::Parse(InForm(U"<r><" + plain + U"/><" + other + U"/><" + plain + U"/></r>", utf16));
        ASSERT_NE(siblings.document, nullptr);
        const xml::Node* first = siblings.document->DocumentElement()->FirstChild();
        EXPECT_EQ(xml::AsElement(first->NextSibling())->Name(), std::u16string(other.begin(), other.end()));
        const std::u16string_view third = xml::AsElement(first->NextSibling()->NextSibling())->Name();
        EXPECT_EQ(third, std::u16string(plain.begin(), plain.end()));
        // Compares addresses, not text: equal names are expected to share one stored copy, and a
        // second copy with the same letters fails here.
        EXPECT_EQ(third.data(), xml::AsElement(first)->Name().data()) << "one record for each distinct name";
        for (const char32_t c : outOfName) {
          const std::u32string name = named(c);
          // The error code is left open, since what the parser makes of the rest of the tag
          // depends on the unit that ended the name.
          EXPECT_FALSE(xml::Parse(InForm(U"<" + name + U"/>", utf16)).document) << uint32_t(c);
        }
        const std::u32string prefixed = named(U':');
        const std::u32string prefix = prefixed.substr(0, at);
        // A colon in the last place would leave no local part, which is an error by itself. The
        // prefix is not empty, because at is at least 1.
        if (at + 1 < length) {
          // The prefix is declared after the element's own name, so the name can be resolved only
          // once the attributes are read. With length 5 and at 2 the tag is "nn:nn" with xmlns:nn,
          // and the local name has 5 - 2 - 1 = 2 units.
          const xml::ParseResult r = xml::Parse(InForm(U"<" + prefixed + U" xmlns:" + prefix + U"='u'/>", utf16));
          ASSERT_NE(r.document, nullptr) << int(r.error->code);
          EXPECT_EQ(r.document->DocumentElement()->Name(), std::u16string(prefixed.begin(), prefixed.end()));
          EXPECT_EQ(r.document->DocumentElement()->LocalName(), std::u16string(length - at - 1, u'n'));
          EXPECT_EQ(r.document->DocumentElement()->NamespaceURI(), u"u");
        }
      }
    }
  }
}

// An encoding name in the usual declaration is read sixteen bytes at once: names of every
// length up to past that group, with a byte that no name may hold at every place, get the
// verdict of the same declaration read by the full rules (a second space before "encoding"
// makes it unusual), those that name a code page read in it.
TEST(XmlParser, UsualDeclarationNamesGetTheVerdictOfTheFullRules) {
  // The zero byte is appended on its own, since inside the literal it would end the string. The
  // list also contains both kinds of quotes, one of which closes the value early and leaves the
  // remainder of the name as stray text.
  const std::string kNotInNames = std::string("/:;@[\\]^`{|}~\x7F\x80\xFF ,+=!'\"") + '\0';
  // Each base is cut to each of its lengths, and each cut is repeated with one place overwritten
  // by each byte of kNotInNames. The cuts pass through real names on the way, "windows-1252" at 12
  // units and "UTF-8" at 5, so accepted declarations are compared as well as refused ones. The
  // bases are 21, 21 and 27 long, beyond the group of sixteen.
  std::vector<std::string> names;
  for (const char* base : {"windows-1252-abcdefgh", "a.B_c-9Zz0.__--x.YyZz", "UTF-8-and-more-than-sixteen"})
    for (size_t length = 1; length <= std::strlen(base); ++length) {
      names.emplace_back(base, length);
      for (size_t at = 0; at < length; ++at)
        for (char c : kNotInNames)
          names.push_back(std::string(base, at) + c + std::string(base + at + 1, length - at - 1));
    }
  for (const std::string& name : names) {
    SCOPED_TRACE(Narrow(std::u16string(name.begin(), name.end())));
    const xml::ParseResult usual = xml::Parse("<?xml version=\"1.0\" encoding=\"" + name + "\"?><a/>");
    const xml::ParseResult full = xml::Parse("<?xml version=\"1.0\"  encoding=\"" + name + "\"?><a/>");
    // Neither outcome is judged by itself; the full rules serve as the reference. A change that
    // alters both paths in the same way goes unnoticed here and has to be caught by the encoding
    // tables.
    ASSERT_EQ(usual.document == nullptr, full.document == nullptr);
    if (usual.document != nullptr) continue;
    EXPECT_EQ(usual.error->code, full.error->code);
    // The description is compared too, because it may quote the name, and the two paths have to
    // quote the same one.
    EXPECT_EQ(usual.error->description, full.error->description);
  }
}

// The two entity limits say which of them was reached.
TEST(XmlParser, EachEntityLimitHasItsOwnMessage) {
  // The chain of 40 reaches the depth limit with a tiny expansion, while the nine nested levels of
  // BillionLaughs stay within the depth that chains of 30 show to be allowed. Each document
  // therefore meets one limit only.
  const xml::ParseResult deep = xml::Parse(EntityChain(40));
  const xml::ParseResult large = xml::Parse(BillionLaughs());
  ASSERT_TRUE(deep.error.has_value());
  ASSERT_TRUE(large.error.has_value());
  EXPECT_NE(deep.error->description, large.error->description);
  EXPECT_NE(deep.error->description.find(u"depth limit"), std::u16string::npos) << Narrow(deep.error->description);
  EXPECT_NE(large.error->description.find(u"size limit"), std::u16string::npos) << Narrow(large.error->description);
}

// Parsing must not recurse for each level, nor must the release of the tree when r goes out of
// scope: 200,000 nested calls would run past a usual stack. The failure would be a crash and not a
// failed check.
TEST(XmlParser, DeepNestingNeedsNoStack) {
  constexpr int kDepth = 200000;
  std::string doc;
  for (int i = 0; i < kDepth; ++i) doc += "<a>";
  doc += "x";
  for (int i = 0; i < kDepth; ++i) doc += "</a>";
  const xml::ParseResult r = xml::Parse(doc);
  ASSERT_NE(r.document, nullptr);
  int depth = 0;
  // The walk ends at the innermost element, whose first child is the text x, for which AsElement
  // gives null. A loop is used here as well, so that the test itself needs no depth of calls.
  for (const xml::Element* e = r.document->DocumentElement(); e != nullptr; e = xml::AsElement(e->FirstChild()))
    ++depth;
  EXPECT_EQ(depth, kDepth);
}

// Comparing each pair of 5000 names would take about 12.5 million comparisons, so this exercises
// the way large sets are checked. The list without a repeat is parsed first, to catch distinct
// names being taken for equal.
TEST(XmlParser, ManyAttributesAreCheckedForDuplicates) {
  std::string doc = "<a xmlns:p='urn:p'";
  for (int i = 0; i < 5000; ++i) doc += " p:a" + std::to_string(i) + "='v'";
  const std::string unique = doc + "/>";
  EXPECT_NE(xml::Parse(unique).document, nullptr);
  // The repeated name was written hundreds of attributes earlier and has a different value, so
  // neither nearness nor the value can matter.
  const xml::ParseResult r = xml::Parse(doc + " p:a4321='w'/>");
  ASSERT_TRUE(r.error.has_value());
  EXPECT_EQ(r.error->code, ErrorCode::DuplicateAttribute);
}

// Past the pairwise limit the namespace checks take other paths (hash tables, the binding just
// made, a check of expanded names made as the declarations bind): the same attributes with
// unprefixed ones added before or after them get the same verdict, reported on the same name.
// The parent binds o to urn:u; the DTD declares xmlns:n a name token. The added attributes are
// unprefixed, or named with the parent's prefix; the documents are read in UTF-8 and in UTF-16.
TEST(XmlParser, AttributesPastThePairwiseLimitGetTheVerdictOfAFewAttributes) {
  // Each list is parsed on its own for the reference verdict, then with twenty more attributes.
  // The order within a list matters: a prefix may be used before its declaration, just after it,
  // or after another one, and where a list has two faults the test expects the same one to be
  // reported either way.
  const char* const lists[] = {
      "xmlns:p='urn:u' p:x='' xmlns:q='urn:u' q:x=''",  // the same expanded name, each just declared
      "xmlns:p='urn:u' xmlns:q='urn:u' p:x='' q:x=''",
      "xmlns:p='urn:u' p:x='' xmlns:q='urn:v' q:x=''",
      "xmlns:p='urn:u' p:x='' xmlns:q='urn:u' q:y=''",
      "p:x='' xmlns:p='urn:u'",  // used before it is declared
      "xmlns:p='urn:u' p:x='' q:x='' xmlns:q='urn:u'",
      "xmlns:q='urn:u' q:x='' o:x=''",  // the parent's prefix
      "o:x='' xmlns:o='urn:w' o:y=''",
      "xmlns:q='urn:w' q:x='' o:x=''",
      "xmlns:p='urn:u' p:x='' p:x=''",
      "xmlns:p='urn:u' p:x='' a='' a=''",  // unprefixed names repeated beside prefixed ones
      "xmlns:p='urn:u' a='' p:x='' xmlns='urn:v' a=''",
      "xmlns:xml='http://www.w3.org/XML/1998/namespace' xmlns:xml='http://www.w3.org/XML/1998/namespace'",
      "xmlns:p='urn:u' p:x='' xmlns:p='urn:v' p:y=''",
      "xmlns:p='urn:u' p:x='' q:y=''",
      "xmlns:pq='urn:u' p:x=''",  // a prefix that begins the one just declared
      "xmlns:p='urn:u' pq:x=''",
      "xmlns:p='urn:u' p:x='' xmlns:q='urn:u' q:x='' r:z=''",  // undeclared before repeated
      "xmlns:p='urn:u' p:x='' xmlns:q='urn:u' q:x='' xmlns:xml='urn:bad'",
      "xmlns:p='urn:u' p:x='' xmlns:q='urn:u' q:x='' p:x=''",
      "xmlns:p='urn:u' p:a:b=''",
      "xmlns:p='urn:u' p:1=''",
      "xmlns:p='' p:x=''",
      "xmlns:p='urn:&#x75;' p:x='' o:x=''",  // values that are not their own normalized value
      "xmlns:p='urn:&#x75;' p:x='' xmlns:p='urn:v'",  // declared twice, once in each form
      "xmlns:p='urn:v' p:x='' xmlns:p='urn:&#x75;'",
      "xmlns:n=' urn:u ' n:x='' o:x=''",      // declared NMTOKEN
      "xmlns:p='http://www.w3.org/2000/xmlns/'",
      "xmlns:\xC3\xA9='urn:v' \xC3\xA9:x='' o:x=''",
      "xmlns:\xCC\x80='urn:v'",  // U+0300 continues a name but cannot start one
      "xmlns:1='urn:v'",
      "xmlnz:p='urn:u'",  // begins as a declaration does
      "xmlns:p='urn:u' xml:x='' p:x='' xmlns:xml='http://www.w3.org/XML/1998/namespace'",
      "xmlns:p='urn:u' xmlns:p='urn:v' xmlns:xml='urn:bad'",  // declared twice, then another fault
      "xmlns:p='urn:u' xmlns:p='urn:v' r:x=''",
  };
  // The local names f0 to f19 do not occur in the lists, so the added attributes cannot cause a
  // duplicate themselves, even where a list binds o to another namespace.
  std::string filler, prefixedFiller;
  for (int i = 0; i < 20; ++i) {
    filler += " f" + std::to_string(i) + "=''";
    prefixedFiller += " o:f" + std::to_string(i) + "=''";
  }
  const auto document = [](const std::string& attributes) {
    // #IMPLIED gives xmlns:n a type without a default, so the DTD adds no attribute to e. Being a
    // name token, the value ' urn:u ' loses its outer spaces and becomes urn:u, which is why n:x
    // and o:x clash in the list that uses it.
    return "<!DOCTYPE r [<!ATTLIST e xmlns:n NMTOKEN #IMPLIED>]><r xmlns:o='urn:u'><e " + attributes + "/></r>";
  };
  const auto parse = [&](const std::string& attributes) { return xml::Parse(document(attributes)); };
  // The same document in UTF-16, little-endian with its mark.
  const auto parseUtf16 = [&](const std::string& attributes) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t u : testing_support::Utf16Of(document(attributes))) {
      bytes.push_back(char(u & 0xFF));
      bytes.push_back(char(u >> 8));
    }
    return xml::Parse(bytes);
  };
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    // The reference verdict, always taken from UTF-8. The UTF-16 parses are compared with it too,
    // so the form must not change the outcome.
    const xml::ParseResult few = parse(list);
    // The list comes first, then last, then first again with prefixed additions. The substr drops
    // the filler's leading space, since the document already puts one after the element's name.
    for (const std::string& many :
         {std::string(list) + filler, filler.substr(1) + " " + list, std::string(list) + prefixedFiller}) {
      for (const xml::ParseResult& r : {parse(many), parseUtf16(many)}) {
        // Ends the test at the first disagreement on acceptance, because the comparison of codes
        // below needs an error on both sides.
        ASSERT_EQ(r.error.has_value(), few.error.has_value()) << many;
        if (!few.error) continue;
        EXPECT_EQ(r.error->code, few.error->code) << many;
        // The place of the error is not compared: with the filler in front, the same fault lies in
        // a later column.
        EXPECT_EQ(Narrow(r.error->description), Narrow(few.error->description)) << many;
      }
    }
  }
  // Each of them is rejected alone, so the table above tells verdicts apart.
  for (const char* rejected : {"xmlns:p='urn:u' p:x='' xmlns:q='urn:u' q:x=''", "xmlns:q='urn:u' q:x='' o:x=''",
                               "p:x=''", "xmlns:n=' urn:u ' n:x='' o:x=''", "xmlns:p='urn:&#x75;' p:x='' o:x=''"})
    EXPECT_EQ(parse(std::string(rejected) + filler).document, nullptr) << rejected;
}

// With requireRootElement off, input without an element gives a document whose DocumentElement is
// null, so callers that use the option have to check for that. The cases include empty input and a
// lone byte-order mark.
TEST(XmlParser, DocumentWithoutElementWhenTheRootIsOptional) {
  xml::ParseOptions options;
  options.requireRootElement = false;
  for (const char* doc : {"", "  \n", "<?xml version='1.0'?>", "<!--c--><?p?>", "\xEF\xBB\xBF"}) {
    const xml::ParseResult r = xml::Parse(doc, options);
    ASSERT_NE(r.document, nullptr) << doc;
    EXPECT_EQ(r.document->DocumentElement(), nullptr) << doc;
  }
  // The option lifts one rule only: text after the root is still refused.
  EXPECT_FALSE(xml::Parse("<a/>x", options).document) << "the other rules stay";
}

// The buffer the file is read into takes the file and the zero byte that the parser puts after
// UTF-16 text without moving, at every size on either side of where large pages begin; the
// document in it reads as any other.
TEST(XmlParser, DocumentBufferTakesTheFileAndTheParsersZeroByteWhereItLies) {
  // The two sizes near 4 MiB lie just below it and exactly on it, and the last is an odd size well
  // above. The small ones cover buffers for which the system would not be asked for large pages.
  for (const size_t size : {size_t(0), size_t(1), size_t(341), (size_t(4) << 20) - 2, size_t(4) << 20,
                            (size_t(9) << 20) + 3}) {
    SCOPED_TRACE(size);
    std::string buffer = xml::DocumentBuffer(size);
    // The buffer has room but no content, so the caller has to set its size before reading a file
    // into it.
    EXPECT_TRUE(buffer.empty());
    // Taken before the buffer is filled. If resize or push_back had to reallocate, the address
    // would differ afterwards, so the final comparison shows that there was room for size + 1
    // bytes from the start.
    const char* const data = buffer.data();
    buffer.resize(size, 'x');
    buffer.push_back('\0');
    EXPECT_EQ(buffer.data(), data);
  }
  const std::string utf16 = Bytes("\xFF\xFE<\0a\0>\0\xAC\x20<\0/\0a\0>\0");
  std::string buffer = xml::DocumentBuffer(utf16.size());
  // Assigning copies the bytes into the buffer. It stands in for reading a file.
  buffer = utf16;
  // The buffer is handed over to the parser and must not be used after this line.
  const xml::ParseResult r = xml::Parse(std::move(buffer));
  ASSERT_NE(r.document, nullptr);
  EXPECT_EQ(xml::AsCharacterData(r.document->DocumentElement()->FirstChild())->Value(), u"\u20AC");
}

#if defined(__linux__)
// The kilobytes of the mapping that holds p which large pages back, from the process's own
// account of its memory; nullopt when it cannot be read.
std::optional<size_t> LargePageKilobytesAround(const void* p) {
  // The kernel writes this file anew when it is read, so it has to be opened after the buffer is
  // filled.
  std::FILE* maps = std::fopen("/proc/self/smaps", "r");
  if (maps == nullptr) return std::nullopt;
  const auto at = reinterpret_cast<uintptr_t>(p);
  char line[512];
  bool inside = false;
  std::optional<size_t> found;
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    // Some lines of figures also begin with a hexadecimal digit: the A of AnonHugePages is taken
    // by %lx. No hyphen follows it, so sscanf returns 1 and not 2, and the line is not mistaken
    // for a range.
    unsigned long begin = 0, end = 0;
    size_t kilobytes = 0;
    // A mapping's first line begins with its range; the lines of its figures with a word.
    if (std::sscanf(line, "%lx-%lx", &begin, &end) == 2) {
      // The end of a range is exclusive. The flag holds for the lines of figures that follow,
      // until the next mapping's range sets it again.
      inside = at >= begin && at < end;
    } else if (inside && std::sscanf(line, "AnonHugePages: %zu kB", &kilobytes) == 1) {
      // The figure belongs to the whole mapping, which may be larger than the buffer around p.
      found = kilobytes;
      break;
    }
  }
  std::fclose(maps);
  return found;
}

// Where the system offers large pages on request, a buffer of many megabytes is filled into
// them: a few page faults instead of thousands, and as few to release with the document.
TEST(XmlParser, LargeDocumentBufferIsBackedByLargePages) {
  // Zeroed so that it is a valid empty string even if nothing is read into it.
  char mode[128] = {};
  std::FILE* setting = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  // The file is missing on kernels built without the feature, and then fgets must not be called.
  // The test is skipped in that case instead of failing.
  const bool read = setting != nullptr && std::fgets(mode, sizeof mode, setting) != nullptr;
  if (setting != nullptr) std::fclose(setting);
  // The file lists all the modes and puts the active one in brackets, as in "always [madvise]
  // never". The search therefore includes the brackets, since the bare word never is there in each
  // mode.
  if (!read || std::strstr(mode, "[never]") != nullptr) GTEST_SKIP() << "this system has no large pages on request";
  std::string buffer = xml::DocumentBuffer(size_t(16) << 20);
  // Writing the bytes is what makes the kernel assign memory. Reserved space that has not been
  // touched has no pages and would count as zero below.
  buffer.resize(size_t(16) << 20, '<');
  // The middle of the buffer, so that the address surely lies in the mapping that holds most of it
  // and not near an edge.
  const std::optional<size_t> kilobytes = LargePageKilobytesAround(buffer.data() + buffer.size() / 2);
  ASSERT_TRUE(kilobytes.has_value());
  // A quarter of the buffer is enough, since the kernel may fall back to small pages when memory
  // is fragmented. The figures are in kilobytes, so 4 << 10 is 4096 kB, or 4 MiB.
  EXPECT_GE(*kilobytes, size_t(4) << 10) << "of 16 MiB filled, less than 4 MiB in large pages";
}
#endif

}  // namespace
