// The file services on Windows: directory-search existence of ordinary files only, reading
// with writers denied, and silent deletion, all on exact UTF-16 names of any length and in
// every form a path can take.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "os/Files.h"
#include "os/Handle.h"
#include "support/WideFileCalls.h"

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
  // The path below the folder that makes its whole path at least units long: folders of 24
  // units, ending in a backslash.
  static std::wstring Deep(size_t units) {
    std::wstring deep;
    while (deep.size() < units) deep += L"folder-with-a-long-name\\";
    return deep;
  }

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

// The Linux path under which Wine keeps a Windows path; empty elsewhere.
std::wstring UnixPathOf(const std::u16string& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* unix = toUnix ? toUnix(reinterpret_cast<const wchar_t*>(path.c_str())) : nullptr;
  if (unix == nullptr) return L"";
  std::wstring wide(unix, unix + strlen(unix));  // the test's own paths are ASCII
  HeapFree(GetProcessHeap(), 0, unix);
  return wide;
}

// Only ordinary files count: device names in any folder, devices named by their path, the
// device namespace and pipes do not, while the \\?\ form of an ordinary file's path does.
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

  // Under Wine the Linux devices are entries of drive Z:, which a directory search finds and
  // which open as character devices; \\?\unix\ reaches any Linux path, a file too.
  const std::wstring unixFile = UnixPathOf(file);
  ASSERT_FALSE(unixFile.empty()) << "the Linux path of the test's own file";
  std::u16string unixForm = u"\\\\?\\unix" + U16(unixFile);
  std::replace(unixForm.begin(), unixForm.end(), u'/', u'\\');
  const std::u16string devices[] = {
      u"Z:\\dev\\null", u"\\dev\\urandom", u"Z:/dev/zero", u"\\\\?\\Z:\\dev\\null", u"\\\\.\\Z:\\dev\\urandom",
      u"\\??\\Z:\\dev\\zero", u"//?/Z:/dev/null", u"\\\\?\\unix\\dev\\null", unixForm,
      u"\\\\?" + U16(pipeName.substr(3)), u"\\??" + U16(pipeName.substr(3)), u"\\\\.\\CONIN$",
      u"\\\\?\\CONOUT$", u"\\\\?\\GLOBALROOT\\Device\\Null",
  };
  for (const std::u16string& device : devices) {
    SCOPED_TRACE(testing::PrintToString(device));
    EXPECT_FALSE(os::FileExists(device));
  }
  // The rows name things that are there: the system's own search finds the devices by path, and
  // the Linux path of the file is the file.
  WIN32_FIND_DATAW found;
  for (const wchar_t* device : {L"Z:\\dev\\null", L"\\\\?\\unix\\dev\\null"}) {
    const HANDLE search = FindFirstFileW(device, &found);
    EXPECT_NE(search, INVALID_HANDLE_VALUE) << "no entry " << testing::PrintToString(U16(device));
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
  }
  const os::Handle viaUnix(CreateFileW(reinterpret_cast<const wchar_t*>(unixForm.c_str()), GENERIC_READ,
                                       FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(viaUnix) << "the \\\\?\\unix\\ path opens the file";
}

// The existence test means the file that opening the path opens, in every form of the path and
// at any length: a forward slash separates names except in the verbatim forms \\?\ and \??\,
// where it is part of a name, as are "." and "..".
TEST(FileExists, EveryFormMeansTheFileThatOpens) {
  const TempFolder dir;
  const std::wstring deep = TempFolder::Deep(300);
  dir.Write(L"sub\\a.dat", "near");
  dir.Write(deep + L"sub\\a.dat", "far");
  const std::u16string shortFolder = dir.path();
  const std::u16string longFolder = dir.path() + U16(deep);
  std::u16string shortForward = shortFolder;
  std::replace(shortForward.begin(), shortForward.end(), u'\\', u'/');
  const struct {
    std::u16string path;
    std::optional<std::string> text;  // nullopt: no such file
  } rows[] = {
      {shortFolder + u"sub\\a.dat", "near"},
      {shortFolder + u"sub/a.dat", "near"},
      {u"\\\\?\\" + shortFolder + u"sub\\a.dat", "near"},
      {u"\\\\?\\" + shortFolder + u"sub/a.dat", std::nullopt},
      {u"\\\\?\\" + shortFolder + u"sub\\..\\sub\\a.dat", std::nullopt},
      {u"\\??\\" + shortFolder + u"sub\\a.dat", "near"},
      {u"\\??\\" + shortFolder + u"sub/a.dat", std::nullopt},
      {u"\\\\.\\" + shortFolder + u"sub/a.dat", "near"},
      {u"//?/" + shortForward + u"sub/a.dat", "near"},
      {longFolder + u"sub/a.dat", "far"},
      {u"\\\\?\\" + longFolder + u"sub\\a.dat", "far"},
      {u"\\\\?\\" + longFolder + u"sub/a.dat", std::nullopt},
      {u"\\\\.\\" + longFolder + u"sub\\a.dat", "far"},
      {u"\\\\.\\" + longFolder + u"sub\\..\\sub/a.dat", "far"},
      {u"\\??\\" + longFolder + u"sub\\a.dat", "far"},
      {u"\\??\\" + longFolder + u"sub/a.dat", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.path));
    EXPECT_EQ(os::FileExists(row.path), row.text.has_value());
    EXPECT_EQ(os::ReadWholeFile(row.path), row.text);
  }
  // The prefix's "?" is no wildcard; one after it is, and the first match decides.
  EXPECT_TRUE(os::FileExists(u"\\\\?\\" + shortFolder + u"sub\\?.dat"));
  EXPECT_TRUE(os::FileExists(u"\\??\\" + longFolder + u"sub\\*.dat"));
}

// What the wide calls receive: below 248 units the path's own form, beyond it the \\?\ form
// made from that form, for the existence test, the open and the delete alike.
TEST(SystemPath, IsWhatEveryFileCallReceives) {
  const TempFolder dir;
  const std::u16string folder = dir.path();
  const std::wstring deep = TempFolder::Deep(300);
  const std::u16string longFolder = folder + U16(deep);
  std::u16string deepForward = U16(deep);
  std::replace(deepForward.begin(), deepForward.end(), u'\\', u'/');
  // A relative path short itself and long once the current folder (the temporary one) is before it.
  const std::u16string nearlyLong = U16(deep.substr(0, deep.find(L'\\', 250 - folder.size()) + 1));
  ASSERT_LT(nearlyLong.size() + 5, 248u);
  ASSERT_GE(folder.size() + nearlyLong.size(), 248u);

  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str())));
  const std::u16string share = u"\\\\server\\share\\";
  const std::u16string verbatim = u"\\\\?\\";
  const struct {
    const char* name;
    std::u16string path;
    std::optional<std::u16string> system;
  } rows[] = {
      {"Short", folder + u"a.dat", folder + u"a.dat"},
      {"ShortRelative", u"a.dat", u"a.dat"},
      {"ShortWithForwardSlashes", folder + u"sub/a.dat", folder + u"sub/a.dat"},
      {"Long", longFolder + u"a.dat", verbatim + longFolder + u"a.dat"},
      {"LongWithForwardSlashes", folder + deepForward + u"a.dat", verbatim + longFolder + u"a.dat"},
      {"LongWithDots", longFolder + u"x\\..\\a.dat", verbatim + longFolder + u"a.dat"},
      {"LongRelative", U16(deep) + u"a.dat", verbatim + longFolder + u"a.dat"},
      {"LongOnceResolved", nearlyLong + u"a.dat", verbatim + folder + nearlyLong + u"a.dat"},
      {"Share", share + u"a.dat", share + u"a.dat"},
      {"LongShare", share + U16(deep) + u"a.dat", u"\\\\?\\UNC\\server\\share\\" + U16(deep) + u"a.dat"},
      {"Verbatim", verbatim + folder + u"a.dat", verbatim + folder + u"a.dat"},
      {"LongVerbatimAsItStands", verbatim + longFolder + u"x\\..\\sub/a.dat", verbatim + longFolder + u"x\\..\\sub/a.dat"},
      {"VerbatimShare", u"\\\\?\\UNC\\server\\share\\a.dat", u"\\\\?\\UNC\\server\\share\\a.dat"},
      {"DeviceForm", u"\\\\.\\" + folder + u"a.dat", u"\\\\.\\" + folder + u"a.dat"},
      {"LongDeviceForm", u"\\\\.\\" + longFolder + u"sub/../a.dat", verbatim + longFolder + u"a.dat"},
      {"LongDeviceFormWithSlashes", u"//?/" + folder + deepForward + u"a.dat", verbatim + longFolder + u"a.dat"},
      {"NtForm", u"\\??\\" + folder + u"a.dat", verbatim + folder + u"a.dat"},
      {"LongNtForm", u"\\??\\" + longFolder + u"a.dat", verbatim + longFolder + u"a.dat"},
      {"ZeroUnit", folder + u"a.dat" + std::u16string(1, u'\0') + u"x", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(os::SystemPath(row.path), row.system);
    // Each call on a file that is there, so that the existence test opens it too.
    dir.Write(L"a.dat", "x");
    dir.Write(deep + L"a.dat", "x");
    // The calls each service makes, with the one path that each of them must receive.
    const auto called = [&row](const char* function) {
      return row.system ? std::vector<win_test::WideFileCall>{{function, *row.system}}
                        : std::vector<win_test::WideFileCall>{};
    };
    {
      const win_test::WideFileCalls calls;
      os::FileExists(row.path);
      std::vector<win_test::WideFileCall> seen = calls.Calls();
      if (seen.size() == 2 && seen[1] == win_test::WideFileCall{"CreateFileW", seen[0].path}) seen.pop_back();
      EXPECT_EQ(seen, called("FindFirstFileW")) << "the search, then at most the open that looks at the entry";
    }
    {
      const win_test::WideFileCalls calls;
      os::ReadOnlyFile file;
      (void)file.Open(row.path);
      EXPECT_EQ(calls.Calls(), called("CreateFileW"));
    }
    {
      const win_test::WideFileCalls calls;
      os::DeleteFileQuietly(row.path);
      EXPECT_EQ(calls.Calls(), called("DeleteFileW"));
    }
  }
  SetCurrentDirectoryW(previous);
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
