#include "xml/CodePageNames.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "rtl/AsciiCase.h"
#include "xml/ByteRuns.h"

namespace xml::detail {

namespace {

struct CodePageNames {
  unsigned codePage;
  std::string_view names;  // separated by single spaces
};

// Names as an XML declaration can write them (a letter, then letters, digits and . _ -).
// Only encodings that read ASCII bytes as ASCII wherever a character starts, and whose
// characters decode alike wherever they stand. Left out on purpose: the stateful and 7-bit
// ones (ISO-2022-*, UTF-7, HZ), whose shift sequences make the same bytes markup in one place
// and text in another, and EBCDIC, whose markup is not ASCII. ISO-8859-1, US-ASCII and
// windows-1252 have their own decoders (Encoding.h). A name of a subset stands for the
// Windows code page that extends it, as Windows reads it: GB2312 for GBK, EUC-KR for 949
// (UHC), TIS-620 and ISO-8859-11 for 874.
constexpr CodePageNames kCodePages[] = {
    // Windows ANSI code pages.
    {874, "windows-874 cp874 TIS-620 csTIS620 ISO-8859-11 ISO_8859-11 ISO8859-11"},
    {932, "Shift_JIS MS_Kanji csShiftJIS Windows-31J csWindows31J SJIS x-sjis cp932 MS932 windows-932"},
    {936, "GBK CP936 MS936 windows-936 GB2312 csGB2312 EUC-CN GB_2312-80 iso-ir-58 csISO58GB231280 chinese x-gbk"},
    {949, "EUC-KR csEUCKR windows-949 cp949 UHC KS_C_5601-1987 KS_C_5601-1989 KSC_5601 KSC5601 iso-ir-149 "
          "csKSC56011987 korean"},
    {950, "Big5 csBig5 cp950 windows-950 x-x-big5"},
    {1250, "windows-1250 cp1250 x-cp1250"},
    {1251, "windows-1251 cp1251 x-cp1251"},
    {1253, "windows-1253 cp1253"},
    {1254, "windows-1254 cp1254"},
    {1255, "windows-1255 cp1255"},
    {1256, "windows-1256 cp1256"},
    {1257, "windows-1257 cp1257"},
    {1258, "windows-1258 cp1258"},
    // OEM code pages.
    {437, "IBM437 cp437 csPC8CodePage437"},
    {850, "IBM850 cp850 csPC850Multilingual"},
    {852, "IBM852 cp852 csPCp852"},
    {855, "IBM855 cp855 csIBM855"},
    {866, "IBM866 cp866 csIBM866"},
    // ISO 8859: Windows numbers the parts 28590 + n (it lacks -10, -14 and -16).
    {28592, "ISO-8859-2 ISO_8859-2 ISO8859-2 iso-ir-101 latin2 l2 csISOLatin2"},
    {28593, "ISO-8859-3 ISO_8859-3 ISO8859-3 iso-ir-109 latin3 l3 csISOLatin3"},
    {28594, "ISO-8859-4 ISO_8859-4 ISO8859-4 iso-ir-110 latin4 l4 csISOLatin4"},
    {28595, "ISO-8859-5 ISO_8859-5 ISO8859-5 iso-ir-144 cyrillic csISOLatinCyrillic"},
    {28596, "ISO-8859-6 ISO_8859-6 ISO8859-6 iso-ir-127 ECMA-114 ASMO-708 arabic csISOLatinArabic"},
    {28597, "ISO-8859-7 ISO_8859-7 ISO8859-7 iso-ir-126 ELOT_928 ECMA-118 greek greek8 "
            "csISOLatinGreek"},
    {28598, "ISO-8859-8 ISO_8859-8 ISO8859-8 iso-ir-138 hebrew csISOLatinHebrew"},
    {28599, "ISO-8859-9 ISO_8859-9 ISO8859-9 iso-ir-148 latin5 l5 csISOLatin5"},
    {28600, "ISO-8859-10 ISO_8859-10 ISO8859-10 iso-ir-157 latin6 l6 csISOLatin6"},
    {28603, "ISO-8859-13 ISO_8859-13 ISO8859-13 csISO885913"},
    {28604, "ISO-8859-14 ISO_8859-14 ISO8859-14 iso-ir-199 iso-celtic latin8 l8 csISO885914"},
    {28605, "ISO-8859-15 ISO_8859-15 ISO8859-15 Latin-9 csISO885915"},
    {28606, "ISO-8859-16 ISO_8859-16 ISO8859-16 iso-ir-226 latin10 l10 csISO885916"},
    // Others.
    {20866, "KOI8-R csKOI8R"},
    {21866, "KOI8-U csKOI8U"},
    {20932, "EUC-JP eucJP x-euc-jp csEUCPkdFmtJapanese Extended_UNIX_Code_Packed_Format_for_Japanese"},
    {54936, "GB18030 csGB18030"},
    {10000, "macintosh mac csMacintosh x-mac-roman MacRoman"},
    {10007, "x-mac-cyrillic MacCyrillic"},
};

constexpr size_t NameCount() {
  size_t n = 0;
  for (const CodePageNames& c : kCodePages) n += 1 + size_t(std::count(c.names.begin(), c.names.end(), ' '));
  return n;
}

// Where a name is looked for: its length and three of its letters, folded to small ones (the
// bit 0x20 set, which also changes a few other characters, but only the same way in the name
// and in the table). The names of the table fall three at most into one of the 256 places.
size_t Place(std::string_view name) {
  const auto folded = [&](size_t i) { return size_t(static_cast<unsigned char>(name[i]) | 0x20); };
  const size_t n = name.size();
  return (2 * n + 47 * folded(n - 1) + folded(n - 2) + 5 * folded(0)) & 0xFF;
}

// Every name of the table with its code page, by place, made on first use: a name is compared
// only with the few of its place.
struct NameIndex {
  static constexpr size_t kPlaces = 256;
  std::pair<std::string_view, unsigned> entries[NameCount()];
  uint16_t start[kPlaces + 1] = {};  // the entries of place h are [start[h], start[h + 1])
  NameIndex() {
    const auto each = [](auto&& f) {
      for (const CodePageNames& c : kCodePages) {
        for (std::string_view rest = c.names; !rest.empty();) {
          const size_t space = rest.find(' ');
          f(rest.substr(0, space), c.codePage);
          rest.remove_prefix(space == std::string_view::npos ? rest.size() : space + 1);
        }
      }
    };
    each([&](std::string_view name, unsigned) { ++start[Place(name) + 1]; });
    for (size_t h = 0; h < kPlaces; ++h) start[h + 1] = uint16_t(start[h + 1] + start[h]);
    uint16_t next[kPlaces];
    std::copy_n(start, kPlaces, next);
    each([&](std::string_view name, unsigned codePage) { entries[next[Place(name)]++] = {name, codePage}; });
  }
};

// On the heap, where it takes no room in the executable (zeros in a section of their own are
// written out in full there), for as long as the process runs.
[[gnu::noinline]] const NameIndex* MakeIndex() { return new NameIndex; }

// The code page of a name of place h written in another case than the table's, or none.
[[gnu::noinline]] unsigned CodePageInOtherCase(const NameIndex& index, size_t h, std::string_view name) {
  for (size_t i = index.start[h]; i < index.start[h + 1]; ++i)
    if (rtl::EqualsIgnoringAsciiCase<char>(index.entries[i].first, name)) return index.entries[i].second;
  return 0;
}

}  // namespace

unsigned CodePageFromName(std::string_view name) {
  if (name.size() < 2) return 0;
  static const NameIndex* const index = MakeIndex();
  const size_t h = Place(name);
  // Mostly the name is written as the table has it.
  for (size_t i = index->start[h]; i < index->start[h + 1]; ++i) {
    const auto& [known, codePage] = index->entries[i];
    if (known.size() == name.size() && SameBytes(known.data(), name.data(), name.size())) return codePage;
  }
  return CodePageInOtherCase(*index, h, name);
}

}  // namespace xml::detail
