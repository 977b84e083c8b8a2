#include "xml/Encoding.h"

#include "rtl/AsciiCase.h"
#include "rtl/Windows1252.h"
#include "xml/CodePageNames.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace xml::detail {

namespace {

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Alias {
  std::string_view name;
  Encoding encoding;
};
constexpr Alias kAliases[] = {
    {"UTF-8", Encoding::Utf8},
    {"UTF8", Encoding::Utf8},
    {"UTF-16", Encoding::Utf16LE},
    {"UTF-16LE", Encoding::Utf16LE},
    {"UTF-16BE", Encoding::Utf16BE},
    {"ISO-8859-1", Encoding::Latin1},
    {"ISO_8859-1", Encoding::Latin1},
    {"ISO8859-1", Encoding::Latin1},
    {"ISO_8859-1:1987", Encoding::Latin1},
    {"ISO-IR-100", Encoding::Latin1},
    {"LATIN1", Encoding::Latin1},
    {"L1", Encoding::Latin1},
    {"IBM819", Encoding::Latin1},
    {"CP819", Encoding::Latin1},
    {"CSISOLATIN1", Encoding::Latin1},
    {"US-ASCII", Encoding::Ascii},
    {"ASCII", Encoding::Ascii},
    {"ANSI_X3.4-1968", Encoding::Ascii},
    {"ISO646-US", Encoding::Ascii},
    {"US", Encoding::Ascii},
    {"IBM367", Encoding::Ascii},
    {"CP367", Encoding::Ascii},
    {"CSASCII", Encoding::Ascii},
    {"WINDOWS-1252", Encoding::Windows1252},
    {"CP1252", Encoding::Windows1252},
    {"x-cp1252", Encoding::Windows1252},
};

class Latin1Decoder final : public os::CodePageDecoder {
 public:
  bool Decode(std::string_view bytes, std::u16string& out) override {
    for (char b : bytes) out.push_back(static_cast<unsigned char>(b));
    return true;
  }
};

class Windows1252Decoder final : public os::CodePageDecoder {
 public:
  bool Decode(std::string_view bytes, std::u16string& out) override {
    const size_t at = out.size();
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80 || b >= 0xA0) {
        out.push_back(b);
      } else if (rtl::windows1252::IsAssigned(b)) {
        out.push_back(rtl::windows1252::High(b));
      } else {
        out.resize(at);
        return false;
      }
    }
    return true;
  }
};

}  // namespace

ByteOrderMark DetectByteOrderMark(std::string_view b) {
  if (b.size() >= 2 && b[0] == '\xFF' && b[1] == '\xFE') return {Encoding::Utf16LE, 2};
  if (b.size() >= 2 && b[0] == '\xFE' && b[1] == '\xFF') return {Encoding::Utf16BE, 2};
  if (b.size() >= 3 && b[0] == '\xEF' && b[1] == '\xBB' && b[2] == '\xBF') return {Encoding::Utf8, 3};
  return {};
}

UnreadableForm DetectUnreadableForm(std::string_view b) {
  // Mostly the first two bytes are neither zero nor a mark that a zero may follow.
  if (b.size() < 2 || (b[0] != 0 && b[1] != 0 && b[0] != '\xFF')) return {};
  // Or they are UTF-16's little-endian mark, which only UTF-32's mark extends with two zeros.
  if (b[0] == '\xFF' && b[1] == '\xFE' && !(b.size() >= 4 && b[2] == 0 && b[3] == 0)) return {};
  // The first four bytes, zero past the end: a zero byte never starts a readable document.
  unsigned char c[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 4 && i < b.size(); ++i) c[i] = static_cast<unsigned char>(b[i]);
  if (c[0] == 0 && c[1] == 0 && c[2] == 0xFE && c[3] == 0xFF) return {4, true, 4};
  if (c[0] == 0xFF && c[1] == 0xFE && c[2] == 0 && c[3] == 0 && b.size() >= 4) return {4, false, 4};
  if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == '<') return {4, true, 0};
  if (c[0] == '<' && c[1] == 0 && c[2] == 0 && c[3] == 0 && b.size() >= 4) return {4, false, 0};
  if (c[0] == 0 && c[1] == '<') return {2, true, 0};
  if (c[0] == '<' && c[1] == 0) return {2, false, 0};
  return {};
}

std::string_view FindDeclaredEncoding(std::string_view b) {
  if (b.size() < 6 || std::memcmp(b.data(), "<?xml", 5) != 0 || !IsAsciiSpace(b[5])) return {};
  // No value of a declaration holds a '?': the first one ends what is looked at.
  const char* const d = b.data();
  const size_t n = b.size();
  size_t i = 6;
  for (;; ++i) {
    if (i + 8 > n || d[i] == '?') return {};
    if (d[i] == 'e' && std::memcmp(d + i, "encoding", 8) == 0) break;
  }
  i += 8;
  while (i < n && IsAsciiSpace(d[i])) ++i;
  if (i >= n || d[i] != '=') return {};
  ++i;
  while (i < n && IsAsciiSpace(d[i])) ++i;
  if (i >= n || (d[i] != '"' && d[i] != '\'')) return {};
  const char quote = d[i++];
  for (size_t e = i; e < n && d[e] != '?'; ++e)
    if (d[e] == quote) return b.substr(i, e - i);
  return {};
}

namespace {

// Whether the name is "UTF-8" in any case of its letters: its letters compared at once, the
// bit that tells a small letter from a capital set in all of them.
bool IsUtf8Name(std::string_view name) {
  if (name.size() != 5 || name[3] != '-' || name[4] != '8') return false;
  uint32_t letters, small;
  std::memcpy(&letters, name.data(), 4);
  std::memcpy(&small, "utf-", 4);
  return (letters | 0x20202020u) == small;
}

}  // namespace

std::optional<Encoding> EncodingFromName(std::string_view name, unsigned* codePage) {
  // Mostly one of the two forms that the parser reads as they stand.
  if (IsUtf8Name(name)) return Encoding::Utf8;
  if (name.size() == 6 && rtl::EqualsIgnoringAsciiCase<char>(name, "UTF-16")) return Encoding::Utf16LE;
  if (name.empty()) return std::nullopt;
  // The code pages first, as legacy documents name them: no name stands in both lists.
  if (const unsigned found = CodePageFromName(name); found != 0) {
    if (codePage != nullptr) *codePage = found;
    return Encoding::CodePage;
  }
  // Names of a length differ mostly at their end (UTF-16LE beside UTF-16BE).
  const char last = rtl::LowerAscii(name.back());
  for (const Alias& a : kAliases)
    if (a.name.size() == name.size() && rtl::LowerAscii(a.name.back()) == last &&
        rtl::EqualsIgnoringAsciiCase<char>(a.name, name))
      return a.encoding;
  return std::nullopt;
}

bool NameFitsEncoding(std::string_view name, Encoding named, Encoding actual) {
  if (actual == Encoding::Utf16LE || actual == Encoding::Utf16BE)
    return rtl::EqualsIgnoringAsciiCase<char>(name, "UTF-16") || named == actual;
  return named == actual;
}

std::unique_ptr<os::CodePageDecoder> OwnDecoder(Encoding encoding) {
  if (encoding == Encoding::Latin1) return std::make_unique<Latin1Decoder>();
  if (encoding == Encoding::Windows1252) return std::make_unique<Windows1252Decoder>();
  return nullptr;
}

void Utf16InMachineOrder(char* bytes, size_t size, bool bigEndian) {
  if ((std::endian::native == std::endian::big) == bigEndian) return;
  size_t i = 0;
#if defined(__SSE2__)
  // Eight units at a time, each one's two bytes exchanged by shifts within its lane.
  for (; i + 16 <= size; i += 16) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i turned = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), turned);
  }
#endif
  for (; i + 1 < size; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

}  // namespace xml::detail
