// POSIX side of the file services, so that portable code and its tests run natively.
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/Files.h"

namespace os {
namespace {

class Fd {
 public:
  explicit Fd(int fd) noexcept : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const noexcept { return fd_; }

 private:
  int fd_;
};

bool IsFileEntry(const char* path) {
  struct stat info{};
  return stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

bool FileExists(const std::string& path) {
  if (path.empty() || path.back() == '\\' || path.back() == '/') return false;
  if (path.find_first_of("*?") == std::string::npos) return IsFileEntry(path.c_str());
  glob_t matches{};
  const bool found = glob(path.c_str(), GLOB_NOSORT, nullptr, &matches) == 0 && matches.gl_pathc > 0 &&
                     IsFileEntry(matches.gl_pathv[0]);
  globfree(&matches);
  return found;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const Fd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info{};
  if (file.get() < 0 || fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

void DeleteFileQuietly(const std::string& path) noexcept { unlink(path.c_str()); }

}  // namespace os
