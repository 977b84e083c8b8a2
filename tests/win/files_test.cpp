// The file services on Windows: directory-search existence of ordinary files only, reading
// with writers denied, and silent deletion, all on exact UTF-16 names of any length.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "os/Files.h"
#include "os/Handle.h"

namespace {

std::u16string U16(const std::wstring& text) { return {text.begin(), text.end()}; }

class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    path_ = std::wstring(base) + L"quenlith-files-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter_++) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() { RemoveTree(L"\\\\?\\" + path_.substr(0, path_.size() - 1)); }

  // The path of name inside the folder; sub folders on the way are made.
  std::u16string PathOf(const std::wstring& name) const {
    for (size_t slash = name.find(L'\\'); slash != std::wstring::npos; slash = name.find(L'\\', slash + 1))
      CreateDirectoryW((L"\\\\?\\" + path_ + name.substr(0, slash)).c_str(), nullptr);
    return U16(path_ + name);
  }
  std::u16string Write(const std::wstring& name, const std::string& bytes) const {
    const std::u16string file = PathOf(name);
    const os::Handle h(CreateFileW((L"\\\\?\\" + path_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (h) WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return file;
  }
  bool Holds(const std::wstring& name) const {
    return GetFileAttributesW((L"\\\\?\\" + path_ + name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  std::u16string path() const { return U16(path_); }

 private:
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
        else DeleteFileW(path.c_str());
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }

  static inline int counter_ = 0;
  std::wstring path_;
};

void SetLastWriteTime(const std::u16string& file, WORD year) {
  const os::Handle h(CreateFileW(reinterpret_cast<const wchar_t*>(file.c_str()), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(h);
  SYSTEMTIME st{};
  st.wYear = year;
  st.wMonth = 6;
  st.wDay = 1;
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  ASSERT_TRUE(SetFileTime(h.get(), &ft, &ft, &ft));
}

TEST(FileExists, FilesFoldersAndWildcards) {
  const TempFolder dir;
  const std::u16string file = dir.Write(L"run.xml", "<x/>");
  dir.PathOf(L"sub\\");
  EXPECT_TRUE(os::FileExists(file));
  EXPECT_TRUE(os::FileExists(dir.path() + u"*.xml"));
  EXPECT_TRUE(os::FileExists(dir.path() + u"r?n.xml"));
  EXPECT_FALSE(os::FileExists(dir.path() + u"missing.xml"));
  EXPECT_FALSE(os::FileExists(dir.path() + u"sub"));
  EXPECT_FALSE(os::FileExists(dir.path()));  // ends in a backslash
  EXPECT_FALSE(os::FileExists(u""));
  EXPECT_FALSE(os::FileExists(file + std::u16string(1, u'\0') + u"x")) << "a zero unit would cut the name short";
}

TEST(FileExists, TimeStampsOutsideDosRangeStillCount) {
  const TempFolder dir;
  for (WORD year : {1601, 1979, 2108, 2500}) {
    SCOPED_TRACE(year);
    const std::u16string file = dir.Write(L"t" + std::to_wstring(year) + L".dat", "x");
    SetLastWriteTime(file, year);
    EXPECT_TRUE(os::FileExists(file));
  }
}

// Names are compared exactly: a name the ANSI code page cannot hold finds its own file and no
// look-alike of it, whatever the length of the path.
TEST(FileExists, ExactUnicodeNamesOfAnyLength) {
  const TempFolder dir;
  dir.Write(L"arun.dat", "bystander");
  EXPECT_FALSE(os::FileExists(dir.path() + u"\u0105run.dat")) << "ą is not a";
  EXPECT_FALSE(os::FileExists(dir.path() + u"\uFF41run.dat")) << "a full-width a is not a";
  const std::wstring names[] = {L"\u0141ukasz\\\u0105run.xml", L"\U0001F600.dat", L"\uFF02q\uFF3C.dat"};
  for (const std::wstring& name : names) {
    SCOPED_TRACE(testing::PrintToString(U16(name)));
    const std::u16string path = dir.Write(name, "text of " + std::to_string(name.size()));
    EXPECT_TRUE(os::FileExists(path));
    EXPECT_EQ(os::ReadWholeFile(path), "text of " + std::to_string(name.size()));
  }
  std::wstring deep;
  while (deep.size() < 280) deep += L"folder-with-a-long-name-\u0141\\";
  const std::u16string longPath = dir.Write(deep + L"run.dat", "far down");
  ASSERT_GT(longPath.size(), 300u);
  EXPECT_TRUE(os::FileExists(longPath));
  EXPECT_EQ(os::ReadWholeFile(longPath), "far down");
  os::DeleteFileQuietly(longPath);
  EXPECT_FALSE(dir.Holds(deep + L"run.dat"));
  EXPECT_TRUE(dir.Holds(L"arun.dat"));
}

// Only ordinary files count: device names in any folder, the device namespace and pipes do not,
// while the \\?\ form of an ordinary file's path does.
TEST(FileExists, DevicesAndPipesAreNoFiles) {
  const TempFolder dir;
  for (const char16_t* name : {u"NUL", u"nul.txt", u"COM1", u"CON", u"AUX", u"PRN", u"LPT1", u"com1.xml"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(name)));
    EXPECT_FALSE(os::FileExists(dir.path() + name));
    EXPECT_FALSE(os::FileExists(name));
  }
  const std::wstring pipeName = L"\\\\.\\pipe\\quenlith-files-" + std::to_wstring(GetCurrentProcessId());
  const os::Handle pipe(CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr));
  ASSERT_TRUE(pipe);
  EXPECT_FALSE(os::FileExists(U16(pipeName)));
  EXPECT_FALSE(os::FileExists(u"\\\\.\\C:"));
  const std::u16string file = dir.Write(L"run.xml", "<x/>");
  EXPECT_TRUE(os::FileExists(u"\\\\?\\" + file));
}

TEST(ReadWholeFile, ReadsEveryByteAndDeniesNothingToReaders) {
  const TempFolder dir;
  std::string bytes(1 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  const std::u16string file = dir.Write(L"big.dat", bytes);
  const os::Handle reader(CreateFileW(reinterpret_cast<const wchar_t*>(file.c_str()), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(reader);
  EXPECT_EQ(os::ReadWholeFile(file), bytes);
}

TEST(ReadWholeFile, FailsWhileAnotherHandleWrites) {
  const TempFolder dir;
  const std::u16string file = dir.Write(L"held.dat", "data");
  {
    const os::Handle writer(CreateFileW(reinterpret_cast<const wchar_t*>(file.c_str()), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_TRUE(os::FileExists(file)) << "held open, it still exists";
    EXPECT_EQ(os::ReadWholeFile(file), std::nullopt);
  }
  EXPECT_EQ(os::ReadWholeFile(file), "data");
  EXPECT_EQ(os::ReadWholeFile(dir.path() + u"*.dat"), std::nullopt);
  EXPECT_EQ(os::ReadWholeFile(dir.path() + u"missing.dat"), std::nullopt);
}

TEST(DeleteFileQuietly, DeletesAndStaysSilentOnFailure) {
  const TempFolder dir;
  const std::u16string file = dir.Write(L"gone.dat", "x");
  const std::u16string readOnly = dir.Write(L"kept.dat", "x");
  SetFileAttributesW(reinterpret_cast<const wchar_t*>(readOnly.c_str()), FILE_ATTRIBUTE_READONLY);
  os::DeleteFileQuietly(file);
  os::DeleteFileQuietly(readOnly);
  os::DeleteFileQuietly(file);  // already gone
  EXPECT_FALSE(os::FileExists(file));
  EXPECT_TRUE(os::FileExists(readOnly));
  os::DeleteFileQuietly(u"\u0105" + file.substr(1));  // no such file; nothing else goes
  EXPECT_TRUE(os::FileExists(readOnly));
}

}  // namespace
