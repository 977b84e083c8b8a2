// Documents in the system's code pages, as the declaration names them: each read as the text
// it was written from, invalid bytes reported at their line, stateful encodings refused.
// The documents are written from UTF-8 by the system's own converter (iconv natively,
// WideCharToMultiByte on Windows); a code page the system lacks skips its row there.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "support/SystemConverter.h"
#include "xml/ByteStructure.h"
#include "xml/CodePageTranscoder.h"
#include "xml/Parser.h"

namespace {

using testing_support::Utf16Of;
using testing_support::WriteInCodePage;
using xml::ErrorCode;

std::string Narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? char(c) : '?');
  return out;
}

std::string AsciiCase(std::string s, bool upper) {
  for (char& c : s) {
    if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

struct CodePageRow {
  const char* name;       // the IANA name
  unsigned codePage;      // the reference converter: the Windows code page ...
  const char* iconvName;  // ... or iconv's name for it
  const char* aliases;    // other names for it, separated by spaces
  const char* root;       // UTF-8 source text of the root's name,
  const char* text;       // of its text,
  const char* attribute;  // and of an attribute value (its default namespace, which the DOM keeps)
  friend std::ostream& operator<<(std::ostream& out, const CodePageRow& row) { return out << row.name; }
};

std::string RowName(const testing::TestParamInfo<CodePageRow>& info) {
  std::string name;
  for (const char* c = info.param.name; *c != 0; ++c) name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
  return name;
}

// The row's document, written in its code page, declaring the given name; nullopt when the
// system lacks the code page.
std::optional<std::string> DocumentOf(const CodePageRow& row, const std::string& declared) {
  const std::string source = "<?xml version=\"1.0\" encoding=\"" + declared + "\"?>\r\n<" + row.root + " xmlns=\"" +
                             row.attribute + "\">" + row.text + "</" + row.root + ">\r\n";
  return WriteInCodePage(source, row.codePage, row.iconvName);
}

class CodePageDocuments : public testing::TestWithParam<CodePageRow> {};

TEST_P(CodePageDocuments, ReadAsTheirSourceTextUnderEveryName) {
  const CodePageRow& row = GetParam();
  std::vector<std::string> names = {row.name, AsciiCase(row.name, true), AsciiCase(row.name, false)};
  for (std::string_view rest = row.aliases; !rest.empty();) {
    const size_t space = rest.find(' ');
    names.emplace_back(rest.substr(0, space));
    rest.remove_prefix(space == rest.npos ? rest.size() : space + 1);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::optional<std::string> bytes = DocumentOf(row, name);
    if (!bytes) {
      const xml::ParseResult r = xml::Parse("<?xml version=\"1.0\" encoding=\"" + name + "\"?><a/>");
      ASSERT_TRUE(r.error.has_value());
      EXPECT_EQ(r.error->code, ErrorCode::UnsupportedEncoding) << "a code page the system lacks is unsupported";
      GTEST_SKIP() << "this system has no code page " << row.codePage << " (" << row.name << ")";
    }
    const xml::ParseResult r = xml::Parse(*bytes);
    ASSERT_NE(r.document, nullptr) << Narrow(r.error->description) << " at line " << r.error->line;
    const xml::Element* root = r.document->DocumentElement();
    EXPECT_EQ(root->Name(), Utf16Of(row.root));
    EXPECT_EQ(root->NamespaceURI(), Utf16Of(row.attribute));
    const xml::CharacterData* text = xml::AsCharacterData(root->FirstChild());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Value(), Utf16Of(row.text));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Xml, CodePageDocuments,
    testing::Values(
        // Double-byte and multi-byte code pages; the Shift_JIS, GBK and Big5 texts hold
        // characters whose second byte is 0x5C (a backslash) or 0x5D ("]").
        CodePageRow{"Shift_JIS", 932, "CP932", "SJIS cp932 MS932 MS_Kanji csShiftJIS Windows-31J x-sjis",
                    "表示", "ソ十能 ゾ]> 日本語\\ ｶﾀｶﾅ", "予定表"},
        CodePageRow{"EUC-JP", 20932, "EUC-JP", "eucJP x-euc-jp csEUCPkdFmtJapanese", "表示", "ソ十能 日本語 ｶﾀｶﾅ",
                    "予定表"},
        CodePageRow{"GBK", 936, "CP936", "GB2312 csGB2312 EUC-CN CP936 MS936 windows-936 chinese", "中文",
                    "简体中文 乗 表格", "表格"},
        CodePageRow{"GB18030", 54936, "GB18030", "csGB18030", "中文", "简体中文 한국어 𠀀 €", "表格"},
        CodePageRow{"Big5", 950, "CP950", "csBig5 cp950 x-x-big5", "繁體", "繁體中文 許功蓋", "表格"},
        CodePageRow{"EUC-KR", 949, "CP949", "UHC cp949 windows-949 KS_C_5601-1987 csEUCKR korean", "한국어",
                    "한국어 텍스트 똠방각하", "표"},
        // Windows ANSI code pages.
        CodePageRow{"windows-874", 874, "CP874", "cp874 TIS-620 ISO-8859-11", "ภาษา", "ภาษาไทย", "ไทย"},
        CodePageRow{"windows-1250", 1250, "CP1250", "cp1250 x-cp1250", "Łódź", "Zażółć gęślą jaźń", "ąę"},
        CodePageRow{"windows-1251", 1251, "CP1251", "cp1251 x-cp1251", "Курс", "Съешь же ещё этих булок", "Ёж"},
        CodePageRow{"windows-1253", 1253, "CP1253", "cp1253", "Μάθημα", "Ελληνικά κείμενα", "αβγ"},
        CodePageRow{"windows-1254", 1254, "CP1254", "cp1254", "Ders", "ğüşıöç ĞÜŞİÖÇ", "ılık"},
        CodePageRow{"windows-1255", 1255, "CP1255", "cp1255", "שיעור", "שלום עולם ₪", "אבג"},
        CodePageRow{"windows-1256", 1256, "CP1256", "cp1256", "درس", "مرحبا بالعالم", "عربي"},
        CodePageRow{"windows-1257", 1257, "CP1257", "cp1257", "Ąžuolas", "Ąčęėįšųūž „Lietuvių“", "ąę"},
        CodePageRow{"windows-1258", 1258, "CP1258", "cp1258", "Đông", "Đông Ăn Ưa ơ ô â ê ₫", "đ"},
        // OEM code pages.
        CodePageRow{"IBM437", 437, "CP437", "cp437", "Çé", "ÇüéâäàåçêëèïîìÄÅ ½", "ñÑ"},
        CodePageRow{"IBM850", 850, "CP850", "cp850", "ÀÊÑ", "Ærø ÕÞ ß", "ß"},
        CodePageRow{"IBM852", 852, "CP852", "cp852", "Łódź", "Zażółć gęślą jaźń", "ąę"},
        CodePageRow{"IBM855", 855, "CP855", "cp855", "Курс", "Съешь же этих булок", "Жж"},
        CodePageRow{"IBM866", 866, "CP866", "cp866", "Курс", "Съешь же ещё этих булок", "Ёж"},
        // ISO 8859.
        CodePageRow{"ISO-8859-2", 28592, "ISO-8859-2", "ISO_8859-2 iso8859-2 latin2 l2", "Łódź",
                    "Zażółć gęślą jaźń", "ąę"},
        CodePageRow{"ISO-8859-3", 28593, "ISO-8859-3", "latin3", "Ħaġar", "Ħal Għargħur ċ ġ ż", "ħ"},
        CodePageRow{"ISO-8859-4", 28594, "ISO-8859-4", "latin4", "Ābols", "ĀāĒēĪīŌōŪū ĶķĻļŅņ", "ĸ"},
        CodePageRow{"ISO-8859-5", 28595, "ISO-8859-5", "cyrillic csISOLatinCyrillic", "Курс",
                    "Съешь же ещё этих булок", "Ёж"},
        CodePageRow{"ISO-8859-6", 28596, "ISO-8859-6", "arabic ASMO-708 ECMA-114", "درس", "مرحبا بالعالم", "عربي"},
        CodePageRow{"ISO-8859-7", 28597, "ISO-8859-7", "greek ELOT_928", "Μάθημα", "Ελληνικά κείμενα", "αβγ"},
        CodePageRow{"ISO-8859-8", 28598, "ISO-8859-8", "hebrew", "שיעור", "שלום עולם", "אבג"},
        CodePageRow{"ISO-8859-9", 28599, "ISO-8859-9", "latin5", "Ders", "ğüşıöç ĞÜŞİÖÇ", "ılık"},
        CodePageRow{"ISO-8859-10", 28600, "ISO-8859-10", "latin6", "Ŋŧ", "ĸŊŋŦŧ Ðð Þþ", "ŋ"},
        CodePageRow{"ISO-8859-13", 28603, "ISO-8859-13", "iso8859-13", "Ąžuolas", "Ąčęėįšųūž „Lietuvių“", "ąę"},
        CodePageRow{"ISO-8859-14", 28604, "ISO-8859-14", "latin8 iso-celtic", "Ŵŷ", "Ḃḃ Ċċ Ḋḋ Ẁẁ Ŷŷ", "ŵ"},
        CodePageRow{"ISO-8859-15", 28605, "ISO-8859-15", "Latin-9 ISO_8859-15", "Œuvre", "€ Šš Žž Œœ Ÿ", "œ"},
        CodePageRow{"ISO-8859-16", 28606, "ISO-8859-16", "latin10", "Școală", "ȘșȚț Ăă €", "ș"},
        // Others.
        CodePageRow{"KOI8-R", 20866, "KOI8-R", "csKOI8R", "Курс", "Съешь же ещё этих булок", "Ёж"},
        CodePageRow{"KOI8-U", 21866, "KOI8-U", "csKOI8U", "Їжак", "Ґґ Єє Іі Її", "ґ"},
        CodePageRow{"macintosh", 10000, "MACINTOSH", "mac MacRoman x-mac-roman", "Äpfel", "Ça été ™ ∑ π", "ƒ"},
        CodePageRow{"x-mac-cyrillic", 10007, "MS-MAC-CYRILLIC", "MacCyrillic", "Курс", "Съешь же ещё этих булок",
                    "Ёж"}),
    RowName);

// Bytes of a few characters as the code pages define them, against the parser alone: a second
// byte that equals an ASCII character belongs to its character, in names, texts, attribute
// values and CDATA sections.
struct KnownBytesRow {
  const char* name;
  std::string document;
  std::u16string root;
  std::u16string text;  // the root's first child: a text or a CDATA section
};

class SecondBytes : public testing::TestWithParam<KnownBytesRow> {};

TEST_P(SecondBytes, StayWithTheirFirstByte) {
  const KnownBytesRow& row = GetParam();
  const xml::ParseResult r = xml::Parse(row.document);
  ASSERT_NE(r.document, nullptr) << Narrow(r.error->description);
  EXPECT_EQ(r.document->DocumentElement()->Name(), row.root);
  const xml::CharacterData* text = xml::AsCharacterData(r.document->DocumentElement()->FirstChild());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Value(), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Xml, SecondBytes,
    testing::Values(
        // 表 ソ 十 are 95 5C, 83 5C, 8F 5C; ゾ is 83 5D, so "ゾ]>" is no end of a CDATA section.
        KnownBytesRow{"ShiftJisBackslashes", "<?xml version='1.0' encoding='Shift_JIS'?><\x95\x5C>\x83\x5C\x8F\x5C</\x95\x5C>",
                      u"\u8868", u"\u30BD\u5341"},
        KnownBytesRow{"ShiftJisBracketBeforeMarkup", "<?xml version='1.0' encoding='Shift_JIS'?><a>\x83\x5D]></a>", u"a",
                      u"\u30BE]>"},
        KnownBytesRow{"ShiftJisBracketInCData",
                      "<?xml version='1.0' encoding='Shift_JIS'?><a><![CDATA[\x83\x5D]>]]></a>", u"a", u"\u30BE]>"},
        // 乗 is 81 5C in GBK; 許 功 are B3 5C, A5 5C in Big5.
        KnownBytesRow{"GbkBackslash", "<?xml version='1.0' encoding='GBK'?><a\x81\x5C>\x81\x5C</a\x81\x5C>", u"a\u4E57",
                      u"\u4E57"},
        KnownBytesRow{"Big5Backslashes", "<?xml version='1.0' encoding='Big5'?><a>\xB3\x5C\xA5\x5C</a>", u"a",
                      u"\u8A31\u529F"}),
    [](const testing::TestParamInfo<KnownBytesRow>& info) { return std::string(info.param.name); });

// A byte that starts no valid character fails the load at its line, for each multi-byte
// family: the document's line 4 holds valid characters and then the bytes of the row.
struct InvalidRow {
  const char* name;
  const char* encoding;
  unsigned codePage;
  const char* iconvName;
  const char* valid;  // UTF-8 source text written before the row's bytes
  std::string after;  // the bytes, holding the invalid one at offset badAt
  size_t badAt;
};

class InvalidBytes : public testing::TestWithParam<InvalidRow> {};

TEST_P(InvalidBytes, AreReportedAtTheirLine) {
  const InvalidRow& row = GetParam();
  const std::string head = "<?xml version=\"1.0\" encoding=\"" + std::string(row.encoding) + "\"?>\r\n<a>\n" +
                           row.valid + "\r" + row.valid;
  const std::optional<std::string> written = WriteInCodePage(head, row.codePage, row.iconvName);
  if (!written) GTEST_SKIP() << "this system has no code page " << row.codePage << " (" << row.encoding << ")";
  const xml::ParseResult r = xml::Parse(*written + row.after);
  ASSERT_EQ(r.document, nullptr);
  EXPECT_EQ(r.error->code, ErrorCode::InvalidBytes) << Narrow(r.error->description);
  EXPECT_EQ(r.error->line, 4u);
  const std::u16string valid = Utf16Of(row.valid);
  EXPECT_EQ(r.error->column, valid.size() + row.badAt + 1);
  // The line as decoded, the invalid byte shown as U+FFFD.
  EXPECT_EQ(r.error->sourceText.substr(0, valid.size() + row.badAt + 1),
            valid + Utf16Of(row.after.substr(0, row.badAt)) + u'\uFFFD');
}

INSTANTIATE_TEST_SUITE_P(
    Xml, InvalidBytes,
    testing::Values(InvalidRow{"ShiftJisLeadThenSpace", "Shift_JIS", 932, "CP932", "表示", "\x81 x</a>", 0},
                    InvalidRow{"ShiftJisLeadBeforeMarkup", "Shift_JIS", 932, "CP932", "表示", "ok\x95</a>", 2},
                    InvalidRow{"ShiftJisLeadAtTheEnd", "Shift_JIS", 932, "CP932", "表示", "</a>\x95", 4},
                    InvalidRow{"EucJpLeadThenSpace", "EUC-JP", 20932, "EUC-JP", "表示", "\xA4 </a>", 0},
                    InvalidRow{"EucJpLeadThenMarkup", "EUC-JP", 20932, "EUC-JP", "表示", "x\xB0<!--y-->.dat</a>", 1},
                    InvalidRow{"GbkLeadThenDelete", "GBK", 936, "CP936", "中文", "\x81\x7F</a>", 0},
                    InvalidRow{"Big5LeadBeforeMarkup", "Big5", 950, "CP950", "繁體", "\xA4</a>", 0},
                    InvalidRow{"EucKrLeadThenSpace", "EUC-KR", 949, "CP949", "한국어", "\xB0 </a>", 0},
                    InvalidRow{"Gb18030FourByteFormCutShort", "GB18030", 54936, "GB18030", "中文", "\x81\x30\x81 </a>", 0},
                    // The parser's own windows-1252 leaves its five unassigned bytes invalid.
                    InvalidRow{"Windows1252Unassigned", "windows-1252", 1252, "CP1252", "café", "\x81</a>", 0}),
    [](const testing::TestParamInfo<InvalidRow>& info) { return std::string(info.param.name); });

// A converter as lenient as the system's EUC-JP can be: any byte from 0x21 to 0x7E completes a
// lead byte (as one character of its own), and 0x8F alone is U+008F.
class LenientEucJp final : public os::CodePageDecoder {
 public:
  bool Decode(std::string_view bytes, std::u16string& out) override {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b < 0x80 || b == 0x8F) {
        out.push_back(b);
        continue;
      }
      if (i + 1 == bytes.size() || static_cast<unsigned char>(bytes[i + 1]) < 0x21) return false;
      out.push_back(char16_t(0x4E00 + (b - 0x80) * 256 + static_cast<unsigned char>(bytes[++i])));
    }
    return true;
  }
};

// EUC-JP is read by its structure, whatever the converter takes: a byte below 0x80 is always a
// character of its own, a lead byte needs its trail bytes from their range, and a character
// that the converter does not read as one character is invalid bytes, never another text.
TEST(XmlEncodings, EucJpIsReadByItsStructure) {
  const struct {
    const char* name;
    std::string bytes;
    size_t badAt;  // npos: read whole
  } kCases[] = {
      {"TwoByteCharacters", "a\xB0\xA1\xFE\xFE" "b", std::string::npos},
      {"HalfWidthKatakana", "\x8E\xA1\x8E\xDF", std::string::npos},
      {"LeadThenMarkup", "x\xB0<!--y-->", 1},
      {"LeadThenAsciiLetter", "\xA4\x41", 0},
      {"HalfWidthLeadThenFullWidthTrail", "ok\x8E\xE0", 2},
      {"ThreeByteFormReadAsTwoCharacters", "\x8F\xB0\xA1", 0},
      {"ThreeByteFormCutShort", "\x8F\xB0", 0},
      {"ByteThatLeadsNothing", "\xA1\xA1\x80\xA1", 2},
      {"LeadAtTheEnd", "ab\xA1", 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto transcoder = xml::detail::CodePageTranscoder::Open(std::make_unique<LenientEucJp>(),
                                                                  xml::detail::CheckedStructure(20932));
    ASSERT_NE(transcoder, nullptr);
    std::string out;
    EXPECT_EQ(transcoder->AppendUtf8(c.bytes, out), c.badAt);
    if (c.badAt != std::string::npos) continue;
    std::u16string expected;
    LenientEucJp().Decode(c.bytes, expected);
    EXPECT_EQ(Utf16Of(out), expected);
  }
}

// Stateful and 7-bit encodings, whose shift sequences can hide markup, are refused like any
// unknown name, whether the system could convert them or not.
TEST(XmlEncodings, StatefulAndUnknownNamesAreUnsupported) {
  for (const char* name : {"ISO-2022-JP", "ISO-2022-JP-2", "csISO2022JP", "ISO-2022-KR", "ISO-2022-CN", "UTF-7",
                           "csUTF7", "HZ-GB-2312", "HZ", "IBM037", "ISO-8859-12", "Shift_JIS2", "x-no-such-code"}) {
    SCOPED_TRACE(name);
    const xml::ParseResult r = xml::Parse("<?xml version=\"1.0\" encoding=\"" + std::string(name) + "\"?>\n<a>+ADw-b/+AD4-</a>");
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(r.error->code, ErrorCode::UnsupportedEncoding);
    EXPECT_NE(r.error->description.find(Utf16Of(name)), std::u16string::npos) << "the message names the encoding";
    EXPECT_EQ(r.error->line, 1u);
  }
}

// A byte-order mark decides: a code page declared after one is a contradiction.
TEST(XmlEncodings, CodePageDeclaredAfterAByteOrderMarkIsAMismatch) {
  EXPECT_EQ(xml::Parse("\xEF\xBB\xBF<?xml version='1.0' encoding='Shift_JIS'?><a/>").error->code,
            ErrorCode::EncodingMismatch);
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string_view("<?xml version='1.0' encoding='KOI8-R'?><a/>")) utf16 += {c, '\0'};
  EXPECT_EQ(xml::Parse(utf16).error->code, ErrorCode::EncodingMismatch);
}

// Texts longer than the pieces the document is decoded in: a character across any boundary
// reads whole, and an invalid byte far down is still found at its line.
TEST(XmlEncodings, LongDocumentsReadWhole) {
  const struct {
    const char* encoding;
    unsigned codePage;
    const char* iconvName;
    const char* unit;  // repeated to make the text
    const char* bad;   // bytes that start no character
  } kLong[] = {{"Shift_JIS", 932, "CP932", "表ソ十", "\x81\x20"}, {"GB18030", 54936, "GB18030", "한𠀀€中", "\x81\x20"},
               {"windows-1251", 1251, "CP1251", "Ёж ", nullptr},
               // Three bytes of UTF-8 for each byte: the most that any text grows by.
               {"windows-1252", 1252, "CP1252", "€", nullptr}};
  std::string missing;
  for (const auto& c : kLong) {
    for (size_t pad = 0; pad < 4; ++pad) {
      SCOPED_TRACE(std::string(c.encoding) + " after " + std::to_string(pad) + " bytes");
      std::string text;
      while (text.size() < 150000) text += c.unit;
      const std::string source = "<?xml version=\"1.0\" encoding=\"" + std::string(c.encoding) + "\"?>\n<a>" +
                                 std::string(pad, 'x') + text + "</a>\n";
      const std::optional<std::string> bytes = WriteInCodePage(source, c.codePage, c.iconvName);
      if (!bytes) {
        missing += " " + std::to_string(c.codePage) + " (" + c.encoding + ")";
        break;
      }
      const xml::ParseResult r = xml::Parse(*bytes);
      ASSERT_NE(r.document, nullptr) << Narrow(r.error->description);
      EXPECT_EQ(xml::AsCharacterData(r.document->DocumentElement()->FirstChild())->Value(),
                Utf16Of(std::string(pad, 'x') + text));
      if (c.bad == nullptr) continue;
      const xml::ParseResult bad = xml::Parse(*bytes + "\n\n<b>" + c.bad + "</b>");
      ASSERT_TRUE(bad.error.has_value());
      EXPECT_EQ(bad.error->code, ErrorCode::InvalidBytes);
      EXPECT_EQ(bad.error->line, 5u);
    }
  }
  if (!missing.empty()) GTEST_SKIP() << "the other encodings passed; this system has no code page" << missing;
}

// The room a text is given follows its count of bytes from 0x80 up, which a short text makes
// only when the room it was first given runs short, in groups of sixty-four and sixteen bytes
// and a last overlapping one: texts of every length up to a few groups, with those bytes at
// every place they can take in a group, read whole and as written (too little room would end
// the text with zeros or cut it).
TEST(XmlEncodings, ShortTextsOfEveryLengthReadWhole) {
  const struct {
    const char* name;
    unsigned every;  // of each this many bytes, the last is € (0x80, three bytes of UTF-8)
  } kMixes[] = {{"AllEuro", 1}, {"EveryOther", 2}, {"EveryThird", 3}, {"EverySeventeenth", 17}, {"EveryFortieth", 40}};
  for (const auto& mix : kMixes) {
    for (size_t length = 0; length <= 200; ++length) {
      SCOPED_TRACE(std::string(mix.name) + ", " + std::to_string(length) + " bytes");
      std::string bytes, expected;
      for (size_t i = 1; i <= length; ++i) {
        const bool euro = i % mix.every == 0;
        bytes += euro ? "\x80" : "x";
        expected += euro ? "\xE2\x82\xAC" : "x";
      }
      const xml::ParseResult r = xml::Parse("<?xml version='1.0' encoding='windows-1252'?><a>" + bytes + "|</a>");
      ASSERT_NE(r.document, nullptr) << Narrow(r.error->description);
      EXPECT_EQ(xml::AsCharacterData(r.document->DocumentElement()->FirstChild())->Value(), Utf16Of(expected + "|"));
    }
  }
}

// A short text is decoded into the block of memory after its document while its form leaves
// room there, and read as a longer one when it would not: texts of € alone (three bytes of
// UTF-8 each, the most any grows by) and of € after ASCII, of every length around where the
// block runs short and of some far past it, read whole.
TEST(XmlEncodings, ShortTextsThatOutgrowTheirBlockReadWhole) {
  std::vector<size_t> lengths;
  for (size_t length = 240; length <= 340; ++length) lengths.push_back(length);
  for (size_t length : {600, 1500, 3000, 4000}) lengths.push_back(length);
  for (const size_t ascii : {0, 100}) {
    for (const size_t length : lengths) {
      SCOPED_TRACE(std::to_string(ascii) + " ASCII bytes and " + std::to_string(length) + " of \x80");
      std::string bytes(ascii, 'x'), expected(ascii, 'x');
      for (size_t i = 0; i < length; ++i) {
        bytes += "\x80";
        expected += "\xE2\x82\xAC";
      }
      const xml::ParseResult r = xml::Parse("<?xml version='1.0' encoding='windows-1252'?><a>" + bytes + "</a>");
      ASSERT_NE(r.document, nullptr) << Narrow(r.error->description);
      EXPECT_EQ(xml::AsCharacterData(r.document->DocumentElement()->FirstChild())->Value(), Utf16Of(expected));
    }
  }
}

// Parses on several threads at once: each takes the kept transcoder of its code page or, while
// another holds it, makes one of its own, and every document reads as written.
TEST(XmlEncodings, ParsesOnSeveralThreadsAtOnceReadWhole) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  std::vector<Case> cases;
  for (const auto& [encoding, codePage, iconvName, unit] :
       {std::tuple{"Shift_JIS", 932u, "CP932", "表ソ十"}, {"windows-1251", 1251u, "CP1251", "Ёж "}}) {
    for (const size_t repeats : {3, 3000}) {  // a short text and a long one
      std::string text;
      for (size_t i = 0; i < repeats; ++i) text += unit;
      const std::optional<std::string> bytes = WriteInCodePage(
          "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?><a>" + text + "</a>", codePage, iconvName);
      if (!bytes) GTEST_SKIP() << "this system has no code page " << codePage;
      cases.push_back({*bytes, Utf16Of(text)});
    }
  }
  // The tables that the parser makes on first use are made on this thread first.
  for (const Case& c : cases) ASSERT_NE(xml::Parse(c.bytes).document, nullptr);
  constexpr size_t kThreads = 4, kRounds = 200;
  std::vector<size_t> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (size_t i = 0; i < kRounds; ++i) {
        const Case& c = cases[(i + t) % cases.size()];
        const xml::ParseResult r = xml::Parse(c.bytes);
        const bool read = r.document != nullptr &&
                          xml::AsCharacterData(r.document->DocumentElement()->FirstChild())->Value() == c.text;
        if (!read) ++wrong[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<size_t>(kThreads, 0));
}

// A short document is decoded into the block of memory after the document, a longer one into a
// buffer of its own: documents of every length in twelve on either side of where one way gives
// way to the other read whole, their text where it ends and their errors with the line that
// holds them, as decoded.
TEST(XmlEncodings, DocumentsOnEitherSideOfTheShortLengthReadWhole) {
  const std::string head = "<?xml version='1.0' encoding='windows-1252'?><a>";
  for (size_t length = 4096 - 12; length <= 4096 + 12; ++length) {
    SCOPED_TRACE(std::to_string(length) + " bytes");
    const std::string filler(length - head.size() - std::string("\n\x80</a>").size(), 'x');
    const std::string doc = head + filler + "\n\x80</a>";
    ASSERT_EQ(doc.size(), length);
    const xml::ParseResult r = xml::Parse(doc);
    ASSERT_NE(r.document, nullptr) << Narrow(r.error->description);
    EXPECT_EQ(xml::AsCharacterData(r.document->DocumentElement()->FirstChild())->Value(),
              Utf16Of(filler + "\n\xE2\x82\xAC"));
    const xml::ParseResult bad = xml::Parse(head + filler + "\n\x80</b>");
    ASSERT_EQ(bad.document, nullptr);
    EXPECT_EQ(bad.error->code, ErrorCode::EndTagMismatch);
    EXPECT_EQ(bad.error->line, 2u);
    EXPECT_EQ(bad.error->sourceText, u"\u20AC</b>");
  }
}

}  // namespace
