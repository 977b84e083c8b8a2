// The memo load of a file: it reads no further than the text shown and holds memory in
// proportion to that text, whatever the file's size. Measured in a child process, whose peak
// address space starts at its size when it is forked; POSIX only.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "os/MemoFile.h"
#include "rtl/MemoText.h"

namespace {

// A number after key in a file of /proc/self, read without allocating; 0 when it is not there.
uint64_t ProcessCounter(const char* file, const char* key) {
  char text[4096];
  const int fd = open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return 0;
  text[got] = '\0';
  const char* at = std::strstr(text, key);
  return at ? std::strtoull(at + std::strlen(key), nullptr, 10) : 0;
}

struct LoadCost {
  bool shown = false;
  size_t textSize = 0;
  uint64_t peakGrowthKiB = 0;  // the most address space that the load added at any time
  uint64_t bytesRead = 0;      // what the system's reads returned meanwhile
};

LoadCost CostOfLoad(const std::string& path) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    LoadCost cost;
    const uint64_t sizeBefore = ProcessCounter("/proc/self/status", "VmSize:");
    const uint64_t readBefore = ProcessCounter("/proc/self/io", "rchar:");
    try {
      const os::MemoFileText file = os::ReadMemoFile(std::u16string(path.begin(), path.end()), size_t(1) << 31);
      cost.shown = file.status == os::MemoFileText::Status::Shown;
      cost.textSize = file.text.size();
    } catch (const std::bad_alloc&) {
      cost.shown = false;
    }
    cost.bytesRead = ProcessCounter("/proc/self/io", "rchar:") - readBefore;
    cost.peakGrowthKiB = ProcessCounter("/proc/self/status", "VmPeak:") - sizeBefore;
    const bool sent = write(channel[1], &cost, sizeof cost) == sizeof cost;
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  LoadCost cost;
  const bool received = child > 0 && read(channel[0], &cost, sizeof cost) == sizeof cost;
  close(channel[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return received ? cost : LoadCost{};
}

// 300 KB of text in lines that end in LF (each grows by one), a zero byte, and a tail that
// makes the file 4 GiB long without taking room on the disk.
TEST(MemoFile, SparseTailAfterTheTextCostsNeitherMemoryNorReads) {
  std::string bytes;
  while (bytes.size() < 300 * 1024) bytes += "a line of the data file's text\n";
  const std::string path = testing::TempDir() + "quenlith-memo-file-" + std::to_string(getpid()) + ".dat";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::string written = bytes + '\0';
  const bool made = write(fd, written.data(), written.size()) == static_cast<ssize_t>(written.size()) &&
                    ftruncate(fd, off_t(4) << 30) == 0;
  close(fd);
  ASSERT_TRUE(made) << "a sparse file of 4 GiB in " << testing::TempDir();

  const LoadCost cost = CostOfLoad(path);
  unlink(path.c_str());
  RecordProperty("peak_growth_kib", std::to_string(cost.peakGrowthKiB));
  RecordProperty("bytes_read", std::to_string(cost.bytesRead));
  EXPECT_TRUE(cost.shown);
  EXPECT_EQ(cost.textSize, rtl::ToMemoText(bytes).size());
  EXPECT_GT(cost.peakGrowthKiB, 0u) << "the text itself takes room";
  EXPECT_LT(cost.peakGrowthKiB, 100u * 1024) << "KiB of address space for a text of " << cost.textSize << " bytes";
  EXPECT_GE(cost.bytesRead, bytes.size());
  EXPECT_LT(cost.bytesRead, bytes.size() + (1u << 20)) << "bytes read: the load goes on past the zero byte";
}

}  // namespace
#endif
