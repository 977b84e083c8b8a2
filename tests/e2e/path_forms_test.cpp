// The forms a descriptor path takes: forward slashes as hosts write them, and the \\?\, \\.\ and
// \??\ prefixes, short and long. The data file is looked for, shown and deleted in the folder
// that the system reads from the descriptor path and in no other; a device or a FIFO named
// through a prefix is no descriptor. Every case folder also holds a decoy run.dat in the
// program's current folder (cwd) and in the parent folder P; each case checks every file left.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "support/CaseFolder.h"
#include "support/ChildProcess.h"
#include "support/Expectations.h"
#include "support/HandOver.h"
#include "support/WindowsPath.h"

namespace e2e {
namespace {

using Names = std::vector<std::wstring>;

// Folders that make every path through them longer than 260 units.
std::wstring LongChain() {
  std::wstring chain;
  while (chain.size() < 270) chain += L"a-folder-name-of-forty-characters-long\\";
  return chain;
}

// The Linux path under which Wine keeps a Windows path.
std::string UnixPathOf(const std::wstring& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* unix = toUnix ? toUnix(path.c_str()) : nullptr;
  if (unix == nullptr) throw std::runtime_error("no Linux path for " + AnsiOf(path));
  std::string result = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

// Starts a Linux program of the system, which Wine runs beside its own, and waits until done()
// holds: Wine gives no handle to wait on.
template <class Done>
void RunLinux(const std::string& program, const std::string& argument, Done done) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string commandLine = program + " " + argument;
  if (!CreateProcessA(("Z:" + program).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    throw std::runtime_error("cannot start " + program + ": " + SystemErrorText(GetLastError()));
  }
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  for (int i = 0; i < 1000 && !done(); ++i) Sleep(10);
  if (!done()) throw std::runtime_error(commandLine + " did not do its work");
}

// A FIFO at a Windows path, made with mkfifo and removed with rm.
class Fifo {
 public:
  explicit Fifo(const std::wstring& path) : path_(path), unixPath_(UnixPathOf(path)) {
    RunLinux("/usr/bin/mkfifo", unixPath_, [this] { return Exists(); });
  }
  ~Fifo() {
    try {
      RunLinux("/usr/bin/rm", "-f " + unixPath_, [this] { return !Exists(); });
    } catch (const std::exception&) {
      // The case folder stays behind.
    }
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

 private:
  // Found by a directory search (asking for its attributes fails with a FIFO).
  bool Exists() const {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path_.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
  }

  std::wstring path_;
  std::string unixPath_;
};

enum class Outcome {
  Shown,     // both pages filled and both files deleted
  Ignored,   // the descriptor path names no file: no box, no page filled
  NotFound,  // the error box says that the data path names no file
};

struct PathFormRow {
  const char* name;
  // Paths relative to the case folder, and texts, in which {dir} stands for the case folder,
  // {fwd} for it written with forward slashes, {fwdTail} for that without its drive, and
  // {long} for LongChain().
  const wchar_t* argument;    // the descriptor path given
  const wchar_t* descriptor;  // where the descriptor is written; empty: none
  const wchar_t* tag;         // its DataFileName text
  const wchar_t* dataFile;    // written, holding its own name; empty: none
  const wchar_t* decoy;       // another run.dat, which must stay; empty: none
  const wchar_t* fifo;        // a FIFO made there; empty: none
  Outcome outcome;
  const wchar_t* caption1;  // Shown: the page captions
  const wchar_t* caption2;
  const wchar_t* missing;   // NotFound: the data path in the message
  friend std::ostream& operator<<(std::ostream& out, const PathFormRow& row) { return out << row.name; }
};

const PathFormRow kRows[] = {
    // A forward slash separates names wherever the system reads it so.
    {"ForwardSlashBeforeTheName", L"{dir}\\P\\out/run.xml", L"P\\out\\run.xml", L"run.dat", L"P\\out\\run.dat", L"",
     L"", Outcome::Shown, L"out/run.xml", L"out/run.dat", L""},
    {"ForwardSlashesOnly", L"{fwd}/P/out/run.xml", L"P\\out\\run.xml", L"run.dat", L"P\\out\\run.dat", L"", L"",
     Outcome::Shown, L"{fwdTail}/P/out/run.xml", L"{fwdTail}/P/out/run.dat", L""},
    {"ForwardSlashesIntoASubFolder", L"{dir}\\P\\out/sub/run.xml", L"P\\out\\sub\\run.xml", L"run.dat",
     L"P\\out\\sub\\run.dat", L"P\\out\\run.dat", L"", Outcome::Shown, L"out/sub/run.xml", L"out/sub/run.dat", L""},
    // Through a prefix a device or a FIFO is no more a descriptor than by its plain path.
    {"VerbatimCharacterDevice", L"\\\\?\\Z:\\dev\\urandom", L"", L"", L"", L"", L"", Outcome::Ignored, L"", L"", L""},
    {"VerbatimFifo", L"\\\\?\\{dir}\\P\\fifo", L"", L"", L"", L"", L"P\\fifo", Outcome::Ignored, L"", L"", L""},
    // The device-namespace forms of a drive path mean the same file at any length.
    {"LongDeviceForm", L"\\\\.\\{dir}\\P\\{long}run.xml", L"P\\{long}run.xml", L"run.dat", L"P\\{long}run.dat", L"",
     L"", Outcome::Shown, L"run.xml", L"run.dat", L""},
    {"LongNtForm", L"\\??\\{dir}\\P\\{long}run.xml", L"P\\{long}run.xml", L"run.dat", L"P\\{long}run.dat", L"", L"",
     Outcome::Shown, L"run.xml", L"run.dat", L""},
    {"DeviceFormWithALongDataPath", L"\\\\.\\{dir}\\P\\out\\run.xml", L"P\\out\\run.xml", L"{long}run.dat",
     L"P\\out\\{long}run.dat", L"", L"", Outcome::Shown, L"run.xml", L"run.dat", L""},
    {"NtFormWithALongDataPath", L"\\??\\{dir}\\P\\out\\run.xml", L"P\\out\\run.xml", L"{long}run.dat",
     L"P\\out\\{long}run.dat", L"", L"", Outcome::Shown, L"run.xml", L"run.dat", L""},
    // In a \\?\ path a forward slash is part of a name: no file is called sub/a.dat.
    {"VerbatimSlashInTheTag", L"\\\\?\\{dir}\\P\\out\\run.xml", L"P\\out\\run.xml", L"sub/a.dat",
     L"P\\out\\sub\\a.dat", L"", L"", Outcome::NotFound, L"", L"", L"\\\\?\\{dir}\\P\\out\\sub/a.dat"},
};

class DescriptorPathForm : public testing::TestWithParam<PathFormRow> {};

TEST_P(DescriptorPathForm, ReachesOnlyTheFilesTheSystemReadsFromIt) {
  const PathFormRow& row = GetParam();
  CaseFolder folder;
  const auto expand = [&folder](const wchar_t* text) {
    std::wstring result = WideOf(folder.Expand(AnsiOf(text)));
    for (size_t at = result.find(L"{long}"); at != std::wstring::npos; at = result.find(L"{long}")) {
      result.replace(at, 6, LongChain());
    }
    return result;
  };
  Names left;
  const auto write = [&](const wchar_t* relative, const std::string& text) {
    if (*relative == 0) return;
    folder.Write(expand(relative), text);
    left.push_back(expand(relative));
  };
  write(L"P\\run.dat", "decoy in the parent folder");
  write(L"cwd\\run.dat", "decoy in the current folder");
  write(row.decoy, "decoy in another folder");
  const std::string descriptorText = Course(DataFileTag(AnsiOf(expand(row.tag))) + DeleteTag("true"));
  write(row.descriptor, descriptorText);
  const std::string dataText = "data in " + AnsiOf(expand(row.dataFile));
  write(row.dataFile, dataText);
  std::optional<Fifo> fifo;
  if (*row.fifo != 0) {
    fifo.emplace(folder.PathOf(expand(row.fifo)));
    left.push_back(expand(row.fifo));
  }

  const std::wstring argument = expand(row.argument);
  RunOptions options;
  options.currentFolder = folder.PathOf("cwd");
  QuenlithRun run(L"\"" + argument + L"\"", options);
  ASSERT_SHOWN(run);
  switch (row.outcome) {
    case Outcome::Shown:
      EXPECT_NO_BOX(run);
      EXPECT_EQ(PageOf(run, 0), (PageState{AnsiOf(expand(row.caption1)), descriptorText}));
      EXPECT_EQ(PageOf(run, 1), (PageState{AnsiOf(expand(row.caption2)), dataText}));
      std::erase(left, expand(row.descriptor));
      std::erase(left, expand(row.dataFile));
      break;
    case Outcome::Ignored: {
      EXPECT_NO_BOX(run);
      EXPECT_EQ(PageOf(run, 0), (PageState{kInitialCaption1, kInitialMemo}));
      // It is there: the system's own directory search finds it.
      WIN32_FIND_DATAW found;
      const HANDLE search = FindFirstFileW(argument.c_str(), &found);
      EXPECT_NE(search, INVALID_HANDLE_VALUE) << "no entry " << AnsiOf(argument);
      if (search != INVALID_HANDLE_VALUE) FindClose(search);
      break;
    }
    case Outcome::NotFound:
      ASSERT_ONE_BOX(run);
      EXPECT_TRUE(IsErrorBox(run.Boxes()[0], AnsiOf(argument), "File \"" + AnsiOf(expand(row.missing)) + "\" not found."));
      EXPECT_EQ(PageOf(run, 1), (PageState{kInitialCaption2, kInitialMemo}));
      break;
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(folder.Files(), left);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, DescriptorPathForm, testing::ValuesIn(kRows), RowName());

}  // namespace
}  // namespace e2e
