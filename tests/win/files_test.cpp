// The file services on Windows: directory-search existence, reading with writers denied,
// and silent deletion.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "os/Files.h"
#include "os/Handle.h"

namespace {

class TempFolder {
 public:
  TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    path_ = std::string(base) + "quenlith-files-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(counter_++) + "\\";
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(path_, ignored))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  const std::string& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

void SetLastWriteTime(const std::string& file, WORD year) {
  const os::Handle h(CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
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
  const std::string file = dir.Write("run.xml", "<x/>");
  CreateDirectoryA((dir.path() + "sub").c_str(), nullptr);
  EXPECT_TRUE(os::FileExists(file));
  EXPECT_TRUE(os::FileExists(dir.path() + "*.xml"));
  EXPECT_TRUE(os::FileExists(dir.path() + "r?n.xml"));
  EXPECT_FALSE(os::FileExists(dir.path() + "missing.xml"));
  EXPECT_FALSE(os::FileExists(dir.path() + "sub"));
  EXPECT_FALSE(os::FileExists(dir.path()));  // ends in a backslash
  EXPECT_FALSE(os::FileExists(""));
}

TEST(FileExists, TimeStampsOutsideDosRangeStillCount) {
  const TempFolder dir;
  for (WORD year : {1601, 1979, 2108, 2500}) {
    SCOPED_TRACE(year);
    const std::string file = dir.Write("t" + std::to_string(year) + ".dat", "x");
    SetLastWriteTime(file, year);
    EXPECT_TRUE(os::FileExists(file));
  }
}

TEST(ReadWholeFile, ReadsEveryByteAndDeniesNothingToReaders) {
  const TempFolder dir;
  std::string bytes(1 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  const std::string file = dir.Write("big.dat", bytes);
  const os::Handle reader(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(reader);
  EXPECT_EQ(os::ReadWholeFile(file), bytes);
}

TEST(ReadWholeFile, FailsWhileAnotherHandleWrites) {
  const TempFolder dir;
  const std::string file = dir.Write("held.dat", "data");
  {
    const os::Handle writer(CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_EQ(os::ReadWholeFile(file), std::nullopt);
  }
  EXPECT_EQ(os::ReadWholeFile(file), "data");
  EXPECT_EQ(os::ReadWholeFile(dir.path() + "*.dat"), std::nullopt);
  EXPECT_EQ(os::ReadWholeFile(dir.path() + "missing.dat"), std::nullopt);
}

TEST(DeleteFileQuietly, DeletesAndStaysSilentOnFailure) {
  const TempFolder dir;
  const std::string file = dir.Write("gone.dat", "x");
  const std::string readOnly = dir.Write("kept.dat", "x");
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
  os::DeleteFileQuietly(file);
  os::DeleteFileQuietly(readOnly);
  os::DeleteFileQuietly(file);  // already gone
  EXPECT_FALSE(os::FileExists(file));
  EXPECT_TRUE(os::FileExists(readOnly));
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
