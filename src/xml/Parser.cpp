#include "xml/Parser.h"

#include <algorithm>
#include <limits>

#include "os/LargeMemory.h"
#include "xml/CodePageNames.h"
#include "xml/DocumentParser.h"
#include "xml/DomBuilder.h"
#include "xml/Encoding.h"
#include "xml/TranscoderPool.h"

namespace xml {

namespace {

using detail::DomBuilder;
using detail::Encoding;
using detail::Failure;

// The arena's first block: about what the nodes, names and normalized texts of a descriptor of
// this many code units take (a node of 24 bytes for every 20 to 40 units, a name of 4 bytes and
// two a character), so that a small one needs no second block and holds little more than its
// document; later blocks double.
static_assert(sizeof(void*) != 8 || (sizeof(Element) == 24 && sizeof(CharacterData) == 24));
[[gnu::always_inline]] inline size_t DomEstimate(size_t units) {
  return std::min<size_t>(units + units / 2 + 64, detail::Arena::kMaxBlock);
}

// Appends the UTF-16 form of [b, e), ill-formed UTF-8 shown as U+FFFD, up to limit units.
void AppendLenient(std::u16string& out, const char* b, const char* e, size_t limit) {
  while (b < e && out.size() < limit) {
    const auto c = static_cast<unsigned char>(*b);
    if (c < 0x80) {
      out.push_back(char16_t(c));
      ++b;
      continue;
    }
    const char* t = b;
    const char32_t d = detail::Utf<char>::Decode(t);
    if (d == detail::kBadChar || t > e) {
      out.push_back(u'\uFFFD');
      ++b;
      continue;
    }
    detail::Utf<char16_t>::Append(out, d);
    b = t;
  }
}
void AppendLenient(std::u16string& out, const char16_t* b, const char16_t* e, size_t limit) {
  while (b < e && out.size() < limit) out.push_back(*b++);
}

// The number of UTF-16 units that [b, e) stands for, ill-formed UTF-8 bytes counting one each.
size_t Utf16Length(const char* b, const char* e) {
  size_t n = 0;
  while (b < e) {
    const auto c = static_cast<unsigned char>(*b);
    if (c < 0x80) {
      ++b;
      ++n;
      continue;
    }
    const char* t = b;
    const char32_t d = detail::Utf<char>::Decode(t);
    if (d == detail::kBadChar || t > e) {
      ++b;
      ++n;
      continue;
    }
    n += d >= 0x10000 ? 2 : 1;
    b = t;
  }
  return n;
}
size_t Utf16Length(const char16_t* b, const char16_t* e) { return size_t(e - b); }

// An error of code with its description and the name or text involved (quoted), if any.
ParseError Described(ErrorCode code, std::u16string_view detail) {
  ParseError error;
  error.code = code;
  for (const char* c = Describe(code); *c != 0; ++c) error.description.push_back(char16_t(*c));
  if (!detail.empty()) {
    error.description += u": ";
    if (detail.front() == u'"') {
      error.description += detail;
    } else {
      error.description += u'"';
      error.description += detail;
      error.description += u'"';
    }
  }
  return error;
}

// Line, column and source line of a failure at offset in text.
template <class Unit>
ParseError Locate(const Failure& f, std::basic_string_view<Unit> text) {
  ParseError error = Described(f.code, f.detail);
  const size_t offset = std::min(f.offset, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == Unit('\n')) {
      ++line;
      lineStart = i + 1;
    } else if (text[i] == Unit('\r')) {
      if (i + 1 < text.size() && text[i + 1] == Unit('\n')) ++i;
      ++line;
      lineStart = i + 1;
    }
  }
  lineStart = std::min(lineStart, offset);
  size_t lineEnd = offset;
  while (lineEnd < text.size() && text[lineEnd] != Unit('\n') && text[lineEnd] != Unit('\r')) ++lineEnd;
  error.line = line;
  error.column = Utf16Length(text.data() + lineStart, text.data() + offset) + 1;
  AppendLenient(error.sourceText, text.data() + lineStart, text.data() + lineEnd, ParseError::kSourceTextLimit);
  return error;
}

// A document in UTF-32 or in UTF-16 without its mark, refused at its start; the source text is
// its first line, read in the form its first bytes show.
ParseError UnreadableFormError(std::string_view bytes, const detail::UnreadableForm& form) {
  ParseError error = form.unitBytes == 4 ? Described(ErrorCode::UnsupportedEncoding, u"UTF-32")
                                         : Described(ErrorCode::Utf16WithoutByteOrderMark, {});
  error.line = 1;
  error.column = 1;
  const size_t unit = form.unitBytes;
  for (size_t at = form.markLength; at + unit <= bytes.size() && error.sourceText.size() < ParseError::kSourceTextLimit;
       at += unit) {
    char32_t c = 0;
    for (size_t k = 0; k < unit; ++k)
      c = c << 8 | static_cast<unsigned char>(bytes[at + (form.bigEndian ? k : unit - 1 - k)]);
    if (c == U'\r' || c == U'\n') break;
    if (unit == 4 && (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) c = U'\uFFFD';
    detail::Utf<char16_t>::Append(error.sourceText, c);
  }
  return error;
}

ParseResult Failed(ParseError error) {
  ParseResult result;
  result.error = std::move(error);
  return result;
}

// Builds the document from text, a view of its source, with the nodes in arena.
template <class Unit>
ParseResult Build(std::basic_string_view<Unit> text, const detail::DeclaredEncoding& encoding, detail::Arena& arena,
                  std::unique_ptr<Document> document, const ParseOptions& options) {
  detail::DocumentParser<Unit> parser(text.data(), text.data() + text.size(), encoding, arena, *document, options);
  try {
    parser.Run();
  } catch (const Failure& f) {
    if (options.work != nullptr) *options.work = parser.Work();
    return Failed(Locate(f, text));
  }
  if (options.work != nullptr) *options.work = parser.Work();
  DomBuilder::Adopt(*document, arena.Release());
  return ParseResult{std::move(document), std::nullopt};
}

// Encodings whose name alone, in the declaration, selects them.
bool IsDeclaredOnly(Encoding e) {
  return e == Encoding::Latin1 || e == Encoding::Ascii || e == Encoding::Windows1252 || e == Encoding::CodePage;
}

// Decodes body, in the 8-bit encoding that the declaration names, into out as UTF-8; nullopt
// when it worked, else the failure at the first invalid byte.
std::optional<ParseError> DecodeEightBit(detail::CodePageTranscoder& transcoder, std::string_view body,
                                         std::string& out) {
  const size_t bad = transcoder.AppendUtf8(body, out);
  if (bad == std::string::npos) return std::nullopt;
  // The line of the fault as decoded, with the bad bytes shown as U+FFFD. A line break is
  // never part of a character, so its byte ends the line.
  const size_t at = out.size();
  const size_t lineEnd = std::min(body.find_first_of("\r\n", bad), bad + 4 * ParseError::kSourceTextLimit);
  transcoder.AppendUtf8Shown(body.substr(bad, lineEnd - bad), out);
  return Locate(Failure{ErrorCode::InvalidBytes, at, {}}, std::string_view(out));
}

// A document in a code page of at most this many bytes is decoded straight after its document,
// in the allocation with its arena's first block: one allocation fewer for each parse of a
// descriptor, and no copy.
constexpr size_t kShortEightBitText = 4 * 1024;

// The bytes that a text of `length` bytes and its zero byte take at the start of a block: a
// multiple of 8, which keeps the rest aligned.
constexpr size_t TextRoom(size_t length) { return (length + 8) & ~size_t(7); }

// A new document, allocated with the first block of its arena after it, of `block` bytes,
// which arena takes.
[[gnu::always_inline]] inline std::unique_ptr<Document> NewDocument(size_t block, detail::Arena& arena) {
  std::unique_ptr<Document> document(new (detail::TailBytes{block}) Document);
  arena.Lend(DomBuilder::Tail(*document), block);
  return document;
}

}  // namespace

std::string DocumentBuffer(size_t size) {
  // Below a few large pages the system's small ones cost little.
  constexpr size_t kLargePagesFrom = size_t(4) << 20;
  std::string bytes;
  bytes.reserve(size + 1);
  if (bytes.capacity() >= kLargePagesFrom) os::PreferLargePages(bytes.data(), bytes.capacity());
  return bytes;
}

ParseResult Parse(std::string bytes, const ParseOptions& options) {
  if (options.work != nullptr) *options.work = ParseWork{};
  if (bytes.size() > kMaxDocumentBytes) return Failed(Described(ErrorCode::DocumentTooLarge, {}));
  if (const detail::UnreadableForm form = detail::DetectUnreadableForm(bytes); form.unitBytes != 0)
    return Failed(UnreadableFormError(bytes, form));
  const detail::ByteOrderMark bom = detail::DetectByteOrderMark(bytes);
  detail::Arena arena;

  if (bom.length != 0 && bom.encoding != Encoding::Utf8) {
    // UTF-16 is read where it lies, in the machine's order, after its mark. A zero byte more,
    // beside the string's own, makes the zero unit after the text: a buffer with room for one
    // byte more is never moved.
    const size_t units = (bytes.size() - bom.length) / 2;
    const bool odd = (bytes.size() - bom.length) % 2 != 0;
    if (!odd) bytes.push_back('\0');
    std::unique_ptr<Document> document = NewDocument(DomEstimate(units), arena);
    std::string& source = DomBuilder::Source(*document);
    source = std::move(bytes);
    detail::Utf16InMachineOrder(source.data() + bom.length, 2 * units, bom.encoding == Encoding::Utf16BE);
    const std::u16string_view text(reinterpret_cast<const char16_t*>(source.data() + bom.length), units);
    if (odd) return Failed(Locate(Failure{ErrorCode::InvalidBytes, text.size(), {}}, text));
    return Build(text, detail::DeclaredEncoding{bom.encoding, {}, std::nullopt}, arena, std::move(document), options);
  }

  const std::string_view body(bytes.data() + bom.length, bytes.size() - bom.length);
  std::string_view declared;
  const size_t usualLength = detail::UsualDeclaration(body.data(), body.size(), &declared);
  if (usualLength == 0) declared = detail::FindDeclaredEncoding(body);
  Encoding encoding = Encoding::Utf8;
  unsigned codePage = 0;
  const std::optional<Encoding> named = detail::EncodingFromName(declared, &codePage);
  const std::string declaredName(declared);  // the bytes may be freed before the parse
  if (named && bom.length == 0 && IsDeclaredOnly(*named)) encoding = *named;
  // Other names (unknown ones, or UTF-16 without its mark) are reported at the declaration.

  // The first block of the arena, sized by the input (a legacy code page's decoded text is about
  // as many code units as it has bytes); a short text decoded from a code page takes the start
  // of it, with room for its form when that is about as long as its bytes.
  size_t block = DomEstimate(body.size());
  bool shortText = false;
  const bool eightBit =
      encoding == Encoding::CodePage || encoding == Encoding::Latin1 || encoding == Encoding::Windows1252;
  detail::PooledTranscoder transcoder;
  if (eightBit) {
    transcoder = detail::TakeTranscoder(encoding, codePage);
    if (transcoder == nullptr) {
      std::u16string detail(declared.begin(), declared.end());  // ASCII, as EncodingFromName found it
      const size_t at = size_t(declared.data() - body.data());
      return Failed(Locate(Failure{ErrorCode::UnsupportedEncoding, at, detail}, body));
    }
    if (body.size() <= kShortEightBitText) {
      shortText = true;
      block += TextRoom(body.size());
    }
  } else if (encoding == Encoding::Ascii) {
    for (size_t i = 0; i < body.size(); ++i)
      if (static_cast<unsigned char>(body[i]) >= 0x80)
        return Failed(Locate(Failure{ErrorCode::InvalidBytes, i, {}}, body));
  }

  std::unique_ptr<Document> document = NewDocument(block, arena);
  std::string& source = DomBuilder::Source(*document);
  std::string_view text;
  // A short text whose form leaves too little of the block, or holds a rarer character or an
  // invalid byte, is read as a longer one is, beside the whole block.
  std::byte* const tail = DomBuilder::Tail(*document);
  const size_t shortLength =
      shortText ? transcoder->DecodeShort(body, reinterpret_cast<char*>(tail), block) : std::string::npos;
  if (shortLength != std::string::npos) {
    const size_t used = TextRoom(shortLength);
    arena.Lend(tail + used, block - used);
    text = std::string_view(reinterpret_cast<char*>(tail), shortLength);
  } else if (eightBit) {
    if (auto error = DecodeEightBit(*transcoder, body, source)) return Failed(std::move(*error));
    std::string().swap(bytes);
    text = source;
  } else {
    source = std::move(bytes);
    text = std::string_view(source.data() + bom.length, source.size() - bom.length);
  }
  return Build(text, detail::DeclaredEncoding{encoding, declaredName, named, usualLength}, arena, std::move(document),
               options);
}

}  // namespace xml
