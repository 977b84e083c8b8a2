#include "xml/XMLDocument.h"

#include <utility>

#include "os/CodePage.h"
#include "os/Files.h"
#include "rtl/Exception.h"
#include "xml/Parser.h"

namespace {

// Characters of the source line that a load message shows.
constexpr size_t kSourceTextShown = 40;

// "<description>\r\nLine: <n>\r\n<source text>", converted to the ANSI code page.
rtl::Exception LoadError(std::u16string_view description, size_t line, std::u16string_view sourceText) {
  std::u16string message(description);
  message += u"\r\nLine: ";
  for (char c : std::to_string(line)) message.push_back(char16_t(c));
  message += u"\r\n";
  message += sourceText.substr(0, kSourceTextShown);
  return rtl::Exception(os::SystemCodePage().FromUtf16(message));
}

// The file's bytes, or nullopt when it cannot be opened or read. A file past the parser's size
// limit is refused from its size alone, before a byte of it is read or any memory is taken.
std::optional<std::string> ReadDescriptor(const std::u16string& fileName) {
  os::ReadOnlyFile file;
  if (!file.Open(fileName)) return std::nullopt;
  if (file.Size() > xml::kMaxDocumentBytes) {
    const std::string_view tooLarge = xml::Describe(xml::ErrorCode::DocumentTooLarge);
    throw LoadError(std::u16string(tooLarge.begin(), tooLarge.end()), 0, {});
  }
  std::string bytes = xml::DocumentBuffer(static_cast<size_t>(file.Size()));
  bytes.resize(static_cast<size_t>(file.Size()));
  size_t done = 0;
  for (std::optional<size_t> read; done < bytes.size(); done += *read) {
    read = file.Read(bytes.data() + done, bytes.size() - done);
    if (!read) return std::nullopt;
    if (*read == 0) break;  // the file shrank while being read
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

TXMLDocument::TXMLDocument() = default;
TXMLDocument::~TXMLDocument() = default;

void TXMLDocument::SetActive(bool active) {
  if (!active) {
    document_.reset();
    return;
  }
  if (document_ != nullptr) return;
  std::optional<std::string> bytes = ReadDescriptor(fileName_);
  if (!bytes) throw LoadError(u"The file \"" + fileName_ + u"\" cannot be opened", 0, {});
  xml::ParseOptions options;
  options.requireRootElement = false;  // a document without elements loads; its root is null
  xml::ParseResult result = xml::Parse(std::move(*bytes), options);
  if (result.document == nullptr) {
    const xml::ParseError& e = *result.error;
    throw LoadError(e.description, e.line, e.sourceText);
  }
  document_ = std::move(result.document);
}

const xml::Element* TXMLDocument::DocumentElement() const {
  if (document_ == nullptr) throw rtl::Exception("The XML document is not active");
  return document_->DocumentElement();
}
