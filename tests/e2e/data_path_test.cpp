// The data path: the descriptor's folder, as the system reads the descriptor path, directly
// followed by the DataFileName text, nothing added, trimmed or resolved; relative paths are
// resolved against the current folder.
// The descriptor lives in {dir}\out, the program runs with {dir}\out as its current folder.
#include <gtest/gtest.h>

#include <ostream>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/HandOver.h"

namespace e2e {
namespace {

constexpr char kData[] = "data file text\r\n";

enum class Result { Shown, NotFound, CannotOpen };

struct DataPathRow {
  const char* name;
  const char* argument;  // the descriptor path given
  const char* caption1;  // its name part
  const char* tag;       // the DataFileName text
  const char* dataFile;  // written under {dir}; a name ending in "\" is made a folder
  Result result;
  const char* detail;    // Shown: caption of page 2; otherwise the data path in the message
  friend std::ostream& operator<<(std::ostream& out, const DataPathRow& row) { return out << row.name; }
};

const DataPathRow kRows[] = {
    {"SameFolder", "{dir}\\out\\run.xml", "run.xml", "run.dat", "out\\run.dat", Result::Shown, "run.dat"},
    {"SubFolder", "{dir}\\out\\run.xml", "run.xml", "sub\\run.dat", "out\\sub\\run.dat", Result::Shown, "run.dat"},
    {"ParentFolder", "{dir}\\out\\run.xml", "run.xml", "..\\data\\run.dat", "data\\run.dat", Result::Shown,
     "run.dat"},
    {"AbsoluteTagTextIsAppended", "{dir}\\out\\run.xml", "run.xml", "{dir}\\data\\run.dat", "data\\run.dat",
     Result::NotFound, "{dir}\\out\\{dir}\\data\\run.dat"},
    {"LineBreaksAroundTheNameStay", "{dir}\\out\\run.xml", "run.xml", "\r\nrun.dat\r\n", "out\\run.dat",
     Result::NotFound, "{dir}\\out\\\nrun.dat\n"},
    {"BlanksAroundTheNameStay", "{dir}\\out\\run.xml", "run.xml", " run.dat ", "out\\run.dat", Result::NotFound,
     "{dir}\\out\\ run.dat "},
    {"FolderIsNoDataFile", "{dir}\\out\\run.xml", "run.xml", "sub", "out\\sub\\", Result::NotFound,
     "{dir}\\out\\sub"},
    {"TrailingBackslash", "{dir}\\out\\run.xml", "run.xml", "sub\\", "out\\sub\\", Result::NotFound,
     "{dir}\\out\\sub\\"},
    {"WildcardFindsButCannotOpen", "{dir}\\out\\run.xml", "run.xml", "*.dat", "out\\run.dat", Result::CannotOpen,
     "{dir}\\out\\*.dat"},
    {"DescriptorNameAlone", "run.xml", "run.xml", "run.dat", "out\\run.dat", Result::Shown, "run.dat"},
    {"DriveRelativeDescriptor", "C:run.xml", "run.xml", "run.dat", "out\\run.dat", Result::Shown, "run.dat"},
    // The folder is the one the system reads (forward slashes split); the captions keep the
    // shown rule, which splits at the colon alone.
    {"ForwardSlashDescriptor", "{fwd}/out/run.xml", "{fwdTail}/out/run.xml", "run.dat", "out\\run.dat",
     Result::Shown, "{fwdTail}/out/run.dat"},
};

class DataPath : public testing::TestWithParam<DataPathRow> {};

TEST_P(DataPath, IsTheFolderPartFollowedByTheTagText) {
  const DataPathRow& row = GetParam();
  CaseFolder folder;
  const std::string descriptor = Course(DataFileTag(folder.Expand(row.tag)));
  folder.Write("out\\run.xml", descriptor);
  const std::string dataFile = row.dataFile;
  if (dataFile.back() == '\\') {
    folder.MakeFolder(dataFile.substr(0, dataFile.size() - 1));
  } else {
    folder.Write(dataFile, kData);
  }
  RunOptions options;
  options.currentFolder = folder.PathOf("out");
  const std::string descriptorPath = folder.Expand(row.argument);
  QuenlithRun run(descriptorPath, options);
  ASSERT_SHOWN(run);
  EXPECT_EQ(PageOf(run, 0), (PageState{folder.Expand(row.caption1), descriptor}));
  const std::string detail = folder.Expand(row.detail);
  switch (row.result) {
    case Result::Shown:
      EXPECT_NO_BOX(run);
      EXPECT_EQ(PageOf(run, 1), (PageState{detail, kData}));
      break;
    case Result::NotFound:
      ASSERT_ONE_BOX(run);
      EXPECT_TRUE(IsErrorBox(run.Boxes()[0], descriptorPath, "File \"" + detail + "\" not found."));
      EXPECT_EQ(PageOf(run, 1), (PageState{kInitialCaption2, kInitialMemo}));
      break;
    case Result::CannotOpen:
      ASSERT_ONE_BOX(run);
      EXPECT_TRUE(IsExceptionBox(run.Boxes()[0], "Cannot open file " + detail + "."));
      EXPECT_EQ(PageOf(run, 1), (PageState{detail.substr(detail.rfind('\\') + 1), kInitialMemo}));
      break;
  }
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, DataPath, testing::ValuesIn(kRows), RowName());

}  // namespace
}  // namespace e2e
