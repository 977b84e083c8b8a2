// The XML document component: activation reads and parses FileName, failures raise the
// load message and leave it inactive, deactivation discards, and the file is never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "rtl/Exception.h"
#include "support/PeakMemory.h"
#include "xml/Parser.h"
#include "xml/XMLDocument.h"

namespace {

// Gives each test a document and a file path of its own. The file does not exist until Write is
// called, which the missing-file test relies on, and the destructor tolerates its absence.
class XmlDocumentTest : public testing::Test {
 protected:
  ~XmlDocumentTest() override {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  void Write(const std::string& bytes) {
    // Binary mode keeps CR LF and ill-formed bytes as given, so that line numbers and the later
    // comparison with FileBytes are exact on every platform.
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The message of the error that activation raises; empty when it raises none.
  std::string ActivationError() {
    // Only rtl::Exception is turned into a message; an exception of another type escapes and fails
    // the test.
    try {
      document_.SetActive(true);
    } catch (const rtl::Exception& e) {
      return e.Message();
    }
    return {};
  }

  std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                ("quenlith_xml_document_" + std::to_string(std::random_device()()) + ".xml");
  TXMLDocument document_;
};

TEST_F(XmlDocumentTest, ActivationParsesTheFileAndDeactivationDiscardsIt) {
  const std::string bytes = "<?xml version=\"1.0\"?>\r\n<GeneralCourse>\r\n  <DataFileName>run.dat</DataFileName>\r\n</GeneralCourse>\r\n";
  Write(bytes);
  document_.SetFileName(path_.u16string());
  // Setting the name alone loads nothing.
  EXPECT_FALSE(document_.Active());
  EXPECT_EQ(ActivationError(), "");
  ASSERT_TRUE(document_.Active());
  const xml::Element* root = document_.DocumentElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), u"GeneralCourse");
  EXPECT_TRUE(root->HasChildNodes());
  document_.SetActive(true);  // already active: keeps the same document
  // The same root pointer shows that the second activation did not replace the tree.
  EXPECT_EQ(document_.DocumentElement(), root);
  document_.SetActive(false);
  EXPECT_FALSE(document_.Active());
  // Deactivating twice is allowed, but asking an inactive document for its root raises an error
  // instead of giving null.
  document_.SetActive(false);
  EXPECT_THROW(document_.DocumentElement(), rtl::Exception);
  EXPECT_EQ(FileBytes(), bytes);
}

// White space between the root's tags makes no child node, so such a root counts as empty.
TEST_F(XmlDocumentTest, RootWithOnlyWhiteSpaceHasNoChildNodes) {
  Write("<generalcourse>\n   \n</generalcourse>");
  document_.SetFileName(path_.u16string());
  ASSERT_EQ(ActivationError(), "");
  EXPECT_FALSE(document_.DocumentElement()->HasChildNodes());
}

// A null root on an active document means the file held no element; it is not a load failure. The
// file also starts with a UTF-8 byte order mark, which must not be taken for text.
TEST_F(XmlDocumentTest, DocumentWithoutElementLoadsWithoutRoot) {
  Write("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- nothing -->\n");
  document_.SetFileName(path_.u16string());
  ASSERT_EQ(ActivationError(), "");
  EXPECT_TRUE(document_.Active());
  EXPECT_EQ(document_.DocumentElement(), nullptr);
}

// The message is the description, then "Line: n", then the source line, parted by CR LF. Only the
// tail is compared, so the wording of a description may change freely.
TEST_F(XmlDocumentTest, LoadFailureGivesDescriptionLineAndSourceText) {
  struct Case {
    const char* name;
    std::string xml;
    std::string tail;  // what follows the description
  };
  // The line has 69 characters; the message keeps the first 40, which are two spaces, "<a>" and 35
  // of the 60 x's.
  const std::string longLine = "  <a>" + std::string(60, 'x') + "</b>";
  const Case cases[] = {
      {"SecondTopLevelElement", "<generalcourse/>\r\n<second/>", "\r\nLine: 2\r\n<second/>"},
      {"TextAfterRoot", "<generalcourse/>\n\ntext", "\r\nLine: 3\r\ntext"},
      {"UndeclaredPrefix", "<generalcourse>\n <p:x/>\n</generalcourse>", "\r\nLine: 2\r\n <p:x/>"},
      {"SourceTextCutAtFortyUnits", "<generalcourse>\n" + longLine, "\r\nLine: 2\r\n" + longLine.substr(0, 40)},
      // The ill-formed byte shows as U+FFFD, which the ANSI code page lacks.
      {"InvalidUtf8", "<generalcourse>\xFF</generalcourse>", "\r\nLine: 1\r\n<generalcourse>?</generalcourse>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.xml);
    document_.SetFileName(path_.u16string());
    const std::string message = ActivationError();
    // Strictly greater means that the description is not empty, and it keeps the subtraction below
    // from wrapping around.
    ASSERT_GT(message.size(), c.tail.size());
    EXPECT_EQ(message.substr(message.size() - c.tail.size()), c.tail);
    // The first CR LF must be the one that opens the tail, so the description itself has to be a
    // single line.
    EXPECT_EQ(message.find("\r\n"), message.size() - c.tail.size()) << "the description comes first";
    EXPECT_FALSE(document_.Active());
    EXPECT_THROW(document_.DocumentElement(), rtl::Exception);
    EXPECT_EQ(FileBytes(), c.xml);
  }
}

TEST_F(XmlDocumentTest, MissingFileRaisesAnErrorNamingIt) {
  document_.SetFileName(path_.u16string());
  const std::string message = ActivationError();
  EXPECT_NE(message.find(path_.string()), std::string::npos) << message;
  const std::string tail = "\r\nLine: 0\r\n";
  ASSERT_GT(message.size(), tail.size());
  EXPECT_EQ(message.substr(message.size() - tail.size()), tail) << "no position, no source text";
  EXPECT_FALSE(document_.Active());
}

// A descriptor past the parser's size limit is refused from its size: a sparse file of 3 GiB
// takes no memory to refuse, and gets the parser's own message for a document too large.
TEST_F(XmlDocumentTest, DescriptorPastTheSizeLimitIsRefusedUnread) {
  Write("<generalcourse>");
  std::filesystem::resize_file(path_, uintmax_t(3) << 30);
  // If the limit were ever raised past 3 GiB, the test would no longer exercise the refusal, so it
  // stops here.
  ASSERT_GT(std::filesystem::file_size(path_), xml::kMaxDocumentBytes);
  document_.SetFileName(path_.u16string());
  const size_t peakBefore = testing_support::PeakMemoryBytes();
  EXPECT_EQ(ActivationError(), "The document is too large\r\nLine: 0\r\n");
  // Reading the file would raise the peak by about 3 GiB; the bound of 100 MiB leaves room for
  // ordinary allocations.
  EXPECT_LT(testing_support::PeakMemoryBytes() - peakBefore, size_t(100) << 20);
  EXPECT_FALSE(document_.Active());
}

TEST_F(XmlDocumentTest, FailedReloadAfterDeactivationLeavesItInactive) {
  Write("<generalcourse><DataFileName>x</DataFileName></generalcourse>");
  document_.SetFileName(path_.u16string());
  ASSERT_EQ(ActivationError(), "");
  document_.SetActive(false);
  // The root is never closed, so the second load fails, and the tree from the first one must not
  // come back.
  Write("<generalcourse>");
  EXPECT_NE(ActivationError(), "");
  EXPECT_FALSE(document_.Active());
}

}  // namespace
