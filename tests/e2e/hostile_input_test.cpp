// Inputs a host should never write, and a few it might: no file, however large, binary or
// hostile, may end the program; nothing is deleted unless both pages were filled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/HandOver.h"
#include "support/WindowQuery.h"
#include "support/WindowsPath.h"

namespace e2e {
namespace {

// Filling an edit control under Wine takes a few seconds per 10 MB.
constexpr Milliseconds kLargeFileTimeout{180000};

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(generator));
  return bytes;
}

TEST(HostileInput, FiftyMegabyteDataFileIsShownWhole) {
  CaseFolder folder;
  // 100-byte lines: a line number, filler and CR LF, so the memo's text is the file's bytes.
  std::string data;
  constexpr size_t kLines = 50 * 1024 * 1024 / 100;
  data.reserve(kLines * 100);
  char line[101];
  for (size_t i = 0; i < kLines; ++i) {
    snprintf(line, sizeof line, "%010zu %-87s\r\n", i, "the quick brown fox jumps over the lazy dog");
    data.append(line, 100);
  }
  const std::string path = folder.Write("run.xml", Course(DataFileTag("big.dat") + DeleteTag("true")));
  folder.Write("big.dat", data);
  RunOptions options;
  options.timeout = kLargeFileTimeout;
  QuenlithRun run(path, options);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(PageCaptions(run.View())[1], "big.dat");
  EXPECT_EQ(TextLengthOf(run.View().memDAT), data.size());
  RecordProperty("peak_memory_kib", std::to_string(run.PeakMemoryKiB()));
  EXPECT_FALSE(folder.Exists("big.dat")) << "both pages filled: deleted";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

TEST(HostileInput, RandomBytesAreShownUpToTheFirstZeroByte) {
  CaseFolder folder;
  std::string data = RandomBytes(1 << 20, 20240601);
  // Keep zero bytes out of the first 64 KB, so that there is much to show.
  for (size_t i = 0; i < (1u << 16); ++i) {
    if (data[i] == '\0') data[i] = '\x01';
  }
  const std::string path = folder.Write("run.xml", Course(DataFileTag("random.bin")));
  folder.Write("random.bin", data);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  const PageState page = PageOf(run, 1);
  EXPECT_EQ(page.caption, "random.bin");
  EXPECT_EQ(page.memo.size(), AsShown(data).size());
  EXPECT_TRUE(page.memo == AsShown(data)) << "the text differs from the bytes before the first zero";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// Descriptors made to break parsers. Each one asks for deletion; whatever the program makes of
// it, it must show its window, and it may delete only after filling both pages. They are
// written in lines of moderate length: the memo takes a long line in quadratic time under Wine
// (that cost is measured by bench/startup.sh, not here).
struct HostileRow {
  std::string name;
  std::function<std::string()> make;
  friend std::ostream& operator<<(std::ostream& out, const HostileRow& row) { return out << row.name; }
};

std::string Tags() { return "<DataFileName>run.dat</DataFileName><DeleteAfterLoad>true</DeleteAfterLoad>"; }

std::string DeepNesting() {
  constexpr int kDepth = 200000;
  std::string text = "<generalcourse>" + Tags();
  for (int i = 0; i < kDepth; ++i) text += "<a>\r\n";
  for (int i = 0; i < kDepth; ++i) text += "</a>\r\n";
  return text + "</generalcourse>";
}

std::string UnclosedDeepNesting() {
  std::string text = "<generalcourse>" + Tags();
  for (int i = 0; i < 200000; ++i) text += "<a b='c'>\r\n";
  return text;
}

std::string EntityExpansion() {
  std::string text = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE generalcourse [\r\n<!ENTITY e0 \"run.dat\">\r\n";
  for (int i = 1; i <= 12; ++i) {
    text += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) text += "&e" + std::to_string(i - 1) + ";";
    text += "\">\r\n";
  }
  return text + "]>\r\n<generalcourse><DeleteAfterLoad>true</DeleteAfterLoad><DataFileName>&e12;</DataFileName>"
                "</generalcourse>\r\n";
}

std::string HugeAttribute() {
  std::string value;
  for (int i = 0; i < (8 << 20) / 100; ++i) value += std::string(98, 'x') + "\r\n";
  return "<generalcourse a=\"" + value + "\">" + Tags() + "</generalcourse>";
}

// Longer than 65535 characters, the limit of a 16-bit length.
std::string HugeName() {
  const std::string name(66000, 'n');
  return "<generalcourse>\r\n<" + name + ">\r\nx\r\n</" + name + ">\r\n" + Tags() + "</generalcourse>";
}

std::string ManyAttributes() {
  std::string text = "<generalcourse";
  for (int i = 0; i < 100000; ++i) text += " a" + std::to_string(i) + "=\"v\"\r\n";
  return text + ">" + Tags() + "</generalcourse>";
}

std::string ManyNamespaces() {
  std::string text = "<generalcourse";
  for (int i = 0; i < 20000; ++i) text += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"\r\n";
  text += ">";
  for (int i = 0; i < 20000; ++i) text += "<p" + std::to_string(i) + ":x/>\r\n";
  return text + Tags() + "</generalcourse>";
}

std::string ZeroBytesInside() {
  using namespace std::string_literals;
  return "<generalcourse>\0\0<DataFileName>run.dat</DataFileName>\0</generalcourse>"s;
}

std::string RandomDescriptor() { return RandomBytes(64 << 10, 7); }

std::string RandomAfterRoot() { return "<generalcourse>" + Tags() + RandomBytes(4096, 11); }

std::string BrokenUtf16() { return std::string("\xFF\xFE<\0g\0\x00\xD8<\0", 10) + RandomBytes(1001, 3); }

std::string CharacterReferencesOutOfRange() {
  return "<generalcourse><DataFileName>&#0;&#xD800;&#x110000;&#99999999999;run.dat</DataFileName></generalcourse>";
}

const HostileRow kMadeHere[] = {
    {"DeepNesting", DeepNesting},
    {"UnclosedDeepNesting", UnclosedDeepNesting},
    {"EntityExpansion", EntityExpansion},
    {"HugeAttribute", HugeAttribute},
    {"HugeName", HugeName},
    {"ManyAttributes", ManyAttributes},
    {"ManyNamespaces", ManyNamespaces},
    {"ZeroBytesInside", ZeroBytesInside},
    {"RandomBytes", RandomDescriptor},
    {"RandomBytesAfterRoot", RandomAfterRoot},
    {"BrokenUtf16", BrokenUtf16},
    {"CharacterReferencesOutOfRange", CharacterReferencesOutOfRange},
};

// A few inputs of the XML fuzzer's corpus, spread over it in name order.
std::vector<HostileRow> CorpusPicks() {
  constexpr size_t kPicks = 8;
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  const std::string folder = WindowsPathOf(QUENLITH_XML_CORPUS);
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  std::sort(names.begin(), names.end());
  std::vector<HostileRow> rows;
  for (size_t i = 0; i < names.size() && rows.size() < kPicks; ++i) {
    const std::string& name = names[i * names.size() / std::min(names.size(), kPicks)];
    std::string rowName;
    for (char c : name) rowName += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    const std::string path = folder + "\\" + name;
    rows.push_back({rowName, [path] { return ReadFileBytes(path).value_or(""); }});
  }
  return rows;
}

class HostileDescriptor : public testing::TestWithParam<HostileRow> {};

TEST_P(HostileDescriptor, NeitherEndsTheProgramNorDeletesWithoutBothPages) {
  CaseFolder folder;
  const std::string descriptor = GetParam().make();
  const std::string path = folder.Write("run.xml", descriptor);
  folder.Write("run.dat", "data\r\n");
  RunOptions options;
  options.timeout = kLargeFileTimeout;
  QuenlithRun run(path, options);
  ASSERT_SHOWN(run);
  for (const SeenBox& box : run.Boxes()) EXPECT_TRUE(IsErrorBoxWithSomeMessage(box, path));
  EXPECT_EQ(PageOf(run, 0), (PageState{"run.xml", AsShown(descriptor)}));
  const bool handedOver = PageOf(run, 1) == PageState{"run.dat", "data\r\n"};
  if (!handedOver) {
    EXPECT_EQ(folder.Read("run.xml"), std::optional<std::string>(descriptor));
    EXPECT_TRUE(folder.Exists("run.dat"));
  }
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(MadeHere, HostileDescriptor, testing::ValuesIn(kMadeHere), RowName());
INSTANTIATE_TEST_SUITE_P(FuzzCorpus, HostileDescriptor, testing::ValuesIn(CorpusPicks()), RowName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(HostileDescriptor);

}  // namespace
}  // namespace e2e
