// The suite's Japanese documents: each is written in UTF-8, Shift_JIS, EUC-JP and
// ISO-2022-JP (and UTF-16, with other line breaks). The suite leaves the legacy ones to the processor ("error" cases); here each
// one that is read must give the very document its UTF-8 twin gives, and ISO-2022-JP, whose
// shift sequences can hide markup, is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/xmlconf_catalog.h"
#include "xml/Parser.h"

namespace {

// The whole tree, node by node in document order, as one text.
std::u16string Outline(const xml::Document& document) {
  std::u16string out;
  struct Level {
    const xml::Node* next;
  };
  std::vector<Level> stack{{document.FirstChild()}};
  while (!stack.empty()) {
    const xml::Node* node = stack.back().next;
    if (node == nullptr) {
      stack.pop_back();
      out += u")";
      continue;
    }
    stack.back().next = node->NextSibling();
    out += u'\n';
    out += char16_t(u'0' + int(node->Type()));
    if (const xml::Element* e = xml::AsElement(node)) {
      out += std::u16string(e->Name()) + u" {" + std::u16string(e->NamespaceURI()) + u"}(";
      stack.push_back({e->FirstChild()});
    } else if (const xml::CharacterData* c = xml::AsCharacterData(node)) {
      out += c->Value();
    } else if (const xml::ProcessingInstruction* pi = xml::AsProcessingInstruction(node)) {
      out += std::u16string(pi->Target()) + u' ' + pi->Data();
    }
  }
  return out;
}

TEST(XmlJapanese, LegacyEncodingsReadAsTheirUtf8Twin) {
  const auto suite = xmlconf::SuiteFolderForTest();
  if (!suite) return;
  const auto folder = *suite / "xmlconf" / "japanese";
  for (const char* document : {"pr-xml", "weekly"}) {
    SCOPED_TRACE(document);
    const xml::ParseResult utf8 = xml::Parse(xmlconf::ReadBytes(folder / (std::string(document) + "-utf-8.xml")));
    ASSERT_NE(utf8.document, nullptr);
    const std::u16string expected = Outline(*utf8.document);
    ASSERT_NE(utf8.document->DocumentElement(), nullptr);
    for (const char* encoding : {"shift_jis", "euc-jp"}) {
      SCOPED_TRACE(encoding);
      const xml::ParseResult twin = xml::Parse(xmlconf::ReadBytes(folder / (std::string(document) + "-" + encoding + ".xml")));
      ASSERT_NE(twin.document, nullptr) << "line " << twin.error->line;
      EXPECT_TRUE(Outline(*twin.document) == expected);
    }
    const xml::ParseResult refused = xml::Parse(xmlconf::ReadBytes(folder / (std::string(document) + "-iso-2022-jp.xml")));
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->code, xml::ErrorCode::UnsupportedEncoding);
  }
}

}  // namespace
