/*
 * Each test writes a small XML descriptor to a temporary file, activates a document on it and
 * reads one tag through descriptor::ReadTag into a value prepared with known contents. The result
 * and the bytes left in the value are then checked together, because the reader has several ways
 * to fail: it may leave the value alone, overwrite it with a fallback, or throw. Fixed-width
 * values mostly sit in a guarded slot, while strings need a real std::string object to receive
 * them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "descriptor/TagReader.h"
#include "os/Clock.h"
#include "os/CodePage.h"
#include "rtl/Exception.h"
#include "rtl/FormatSettings.h"
#include "support/CalendarCount.h"
#include "xml/XMLDocument.h"

namespace {

// The last two codes, 5 and -1, stand for no type, so they take the path of an unknown code.
constexpr int32_t kAllTypeCodes[] = {ttString, ttInteger, ttFloat, ttDateTime, ttBoolean, 5, -1};

// A variable's slot with guard bytes on both sides, so a read that writes more or other
// bytes than its type's shows.
class Canary {
 public:
  static constexpr size_t kGuard = 8;
  // The fill differs from every byte of a stored 0 or 1, so writing either of these shows.
  static constexpr unsigned char kFill = 0xA5;

  Canary() { bytes_.fill(kFill); }
  void* Slot() { return bytes_.data() + kGuard; }

  bool Untouched() const {
    for (const unsigned char b : bytes_)
      if (b != kFill) return false;
    return true;
  }
  // The bytes outside the first width bytes of the slot.
  bool GuardsIntact(size_t width) const {
    // For a width of 4 the slot's bytes are 8 to 11 of the array, so 0 to 7 and 12 to 23 must
    // still hold the fill.
    for (size_t i = 0; i < bytes_.size(); ++i)
      if ((i < kGuard || i >= kGuard + width) && bytes_[i] != kFill) return false;
    return true;
  }
  // The width must not exceed 16, the bytes from the slot to the end of the array.
  std::vector<unsigned char> Written(size_t width) const {
    return {bytes_.begin() + kGuard, bytes_.begin() + kGuard + static_cast<ptrdiff_t>(width)};
  }

 private:
  // The slot starts at offset 8 of an array aligned to 8, so it is aligned for a double as well as
  // for an int32_t.
  alignas(8) std::array<unsigned char, 2 * kGuard + 8> bytes_{};
};

// Values are compared as stored bytes, so a double has to match bit for bit, not merely compare
// equal.
template <typename T>
std::vector<unsigned char> BytesOf(T value) {
  std::vector<unsigned char> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// A descriptor written to a file of its own and loaded into a document.
class TagReaderTest : public testing::Test {
 protected:
  ~TagReaderTest() override {
    document_.SetActive(false);
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::filesystem::remove(path_, ignored);
  }

  void Load(const std::string& xmlText) {
    // Activating a document that is already active keeps the old tree, so a second Load in one
    // test would otherwise go on reading the first text.
    document_.SetActive(false);
    {
      // The inner scope closes the stream, so that the whole text is in the file before activation
      // reads it.
      std::ofstream out(path_, std::ios::binary | std::ios::trunc);
      out << xmlText;
    }
    document_.SetFileName(path_.u16string());
    document_.SetActive(true);
  }
  // A descriptor whose root holds one tag T with the given text.
  void LoadTag(const std::string& text) { Load("<generalcourse><T>" + text + "</T></generalcourse>"); }

  bool Read(const std::string& tag, void* value, int32_t type) {
    return descriptor::ReadTag(document_, tag, value, type);
  }

  TXMLDocument document_;

 private:
  static std::filesystem::path UniquePath() {
    std::random_device random;
    return std::filesystem::temp_directory_path() /
           ("quenlith_tag_reader_" + std::to_string(random()) + std::to_string(random()) + ".xml");
  }
  // The initializer runs for each fixture object, and thus for each test, which gets a file name
  // of its own.
  std::filesystem::path path_ = UniquePath();
};

// A tag that is absent, empty or unreadable is settled before the type code matters: the result is
// false for all seven codes and nothing is written, not even a zero.
TEST_F(TagReaderTest, WithoutTextEveryTypeCodeFailsAndLeavesTheValue) {
  struct Case {
    const char* name;
    const char* xml;  // nullptr: the document stays inactive
    const char* tag;
  };
  const Case cases[] = {
      {"missing", "<generalcourse><Other>x</Other></generalcourse>", "DataFileName"},
      {"written empty", "<generalcourse><DataFileName/></generalcourse>", "DataFileName"},
      {"start and end tag", "<generalcourse><DataFileName></DataFileName></generalcourse>", "DataFileName"},
      {"white space only", "<generalcourse><DataFileName>\n  </DataFileName></generalcourse>", "DataFileName"},
      {"other case", "<generalcourse><datafilename>x</datafilename></generalcourse>", "DataFileName"},
      {"lookup error", "<generalcourse><DataFileName><![CDATA[x]]></DataFileName></generalcourse>", "DataFileName"},
      {"no root element", "<?xml version=\"1.0\"?><!-- nothing -->", "DataFileName"},
      {"inactive document", nullptr, "DataFileName"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.xml != nullptr) {
      Load(c.xml);
    } else {
      document_.SetActive(false);
    }
    for (const int32_t type : kAllTypeCodes) {
      SCOPED_TRACE(testing::Message() << "type " << type);
      // A string is assigned through a std::string object, so raw guard bytes cannot stand in for
      // one.
      if (type == ttString) {
        std::string text = "kept";
        EXPECT_FALSE(Read(c.tag, &text, type));
        EXPECT_EQ(text, "kept");
      } else {
        Canary value;
        EXPECT_FALSE(Read(c.tag, value.Slot(), type));
        EXPECT_TRUE(value.Untouched());
      }
    }
  }
}

// Text that is present but does not convert differs from missing text: the read still returns
// false, but a zero of the type's full width replaces the old value, four bytes for "12abc" as an
// integer and eight for "1,5" as a float.
TEST_F(TagReaderTest, WritesExactlyTheWidthOfTheType) {
  struct Case {
    const char* name;
    const char* text;
    int32_t type;
    bool ok;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      {"integer", "42", ttInteger, true, BytesOf(int32_t{42})},
      {"integer failure overwrites", "12abc", ttInteger, false, BytesOf(int32_t{0})},
      {"float", "3.25", ttFloat, true, BytesOf(3.25)},
      {"float failure overwrites", "1,5", ttFloat, false, BytesOf(0.0)},
      {"date/time", "2024-03-05 14:07:09", ttDateTime, true,
       BytesOf(testing_support::CountedOleDate(2024, 3, 5, 14, 7, 9))},
      {"boolean true", "true", ttBoolean, true, {1}},
      {"boolean false", "false", ttBoolean, true, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTag(c.text);
    Canary value;
    EXPECT_EQ(Read("T", value.Slot(), c.type), c.ok);
    EXPECT_EQ(value.Written(c.bytes.size()), c.bytes);
    EXPECT_TRUE(value.GuardsIntact(c.bytes.size()));
  }
}

TEST_F(TagReaderTest, StringArrivesAsTheTagsTextInTheCodePage) {
  struct Case {
    const char* xml;
    std::string text;
  };
  // Outer white space is kept, while the parser turns CR LF into LF as XML requires. The expected
  // non-ASCII name is made with the system's code page, so the case holds whatever that page is.
  const Case cases[] = {
      {" run.dat ", " run.dat "},
      {"R&amp;D.dat", "R&D.dat"},
      {"\nrun.dat\r\n", "\nrun.dat\n"},
      {"Gr\xC3\xBC\xC3\x9F" "e.dat", os::SystemCodePage().FromUtf16(u"Gr\u00FC\u00DFe.dat")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    LoadTag(c.xml);
    std::string text = "old";
    EXPECT_TRUE(Read("T", &text, ttString));
    EXPECT_EQ(text, c.text);
  }
}

// Only the first character decides, and any non-empty text is a successful read: "Tuesday" is
// true, while "yes", "1" and " true" with its leading space are false.
TEST_F(TagReaderTest, BooleanIsTrueForAFirstT) {
  struct Case {
    const char* text;
    unsigned char flag;
  };
  const Case cases[] = {
      {"T", 1}, {"t", 1},   {"TRUE", 1}, {"true", 1},  {"Tuesday", 1},
      {"yes", 0}, {"1", 0}, {"false", 0}, {"F", 0},    {" true", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LoadTag(c.text);
    // 0x7F is neither answer, so a read that stores nothing fails in both kinds of case.
    unsigned char flag = 0x7F;
    EXPECT_TRUE(Read("T", &flag, ttBoolean));
    EXPECT_EQ(flag, c.flag);
  }
}

// 1e400 is beyond the largest double, about 1.8e308. Unlike "1,5", it neither returns false nor
// stores a zero.
TEST_F(TagReaderTest, FloatOverflowPassesOutAndKeepsTheValue) {
  LoadTag("1e400");
  double value = 2.5;
  try {
    Read("T", &value, ttFloat);
    ADD_FAILURE() << "no overflow";
  } catch (const rtl::Exception& error) {
    EXPECT_EQ(error.Message(), "Floating point overflow");
  }
  EXPECT_EQ(value, 2.5);
  EXPECT_TRUE(document_.Active());
  std::string text;  // the document is still there to read
  EXPECT_TRUE(Read("T", &text, ttString));
  EXPECT_EQ(text, "1e400");
}

// The tag exists and its text would convert as a number, so the refusal can come only from the
// type code.
TEST_F(TagReaderTest, UnknownTypeCodeFailsAndLeavesTheValue) {
  LoadTag("42");
  for (const int32_t type : {5, -1, 100, INT32_MIN}) {
    SCOPED_TRACE(type);
    Canary value;
    EXPECT_FALSE(Read("T", value.Slot(), type));
    EXPECT_TRUE(value.Untouched());
  }
}

// February 2024 has 29 days, so the 30th is well formed but no date. The caller gets false and yet
// a usable value.
TEST_F(TagReaderTest, UnparsedDateTimeGivesTheCurrentTimeAndFails) {
  const rtl::FormatSettings before = rtl::ProcessFormatSettings();
  LoadTag("2024-02-30");
  double value = 0;
  // The clock is read on both sides of the call, so the stored time can be bounded without being
  // known exactly.
  const double earliest = os::LocalNow();
  EXPECT_FALSE(Read("T", &value, ttDateTime));
  const double latest = os::LocalNow();
  EXPECT_GE(value, earliest);
  EXPECT_LE(value, latest);
  // The settings are shared by the whole process, so any change made while parsing the date would
  // leak into later conversions.
  EXPECT_EQ(rtl::ProcessFormatSettings(), before);
}

}  // namespace
