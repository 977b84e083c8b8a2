// POSIX side of the file services, so that portable code and its tests run natively. Paths
// are passed to the system in UTF-8.
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/Files.h"
#include "rtl/PathForm.h"

namespace os {
namespace {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. nullopt for a zero unit, which
// would cut the path short.
std::optional<std::string> Utf8Path(std::u16string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    char32_t c = path[i];
    if (c == 0) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
      // Joins the pair and skips its low half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      // Without the increment the low half would be read again as unpaired.
      c = 0x10000 + ((c - 0xD800) << 10) + (path[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // Two bytes, as for U+00E9: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool IsRegularFile(const char* path) {
  struct stat info{};
  // stat follows symbolic links, so a link to an ordinary file counts and a dangling one does not.
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<std::u16string> SystemPath(std::u16string_view path) {
  if (path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  return std::u16string(path);
}

bool FileExists(std::u16string_view path) noexcept {
  try {
    if (path.empty() || path.back() == u'\\' || path.back() == u'/') return false;
    const std::optional<std::string> utf8 = Utf8Path(path);
    if (!utf8) return false;
    if (!rtl::HasWildcard(path)) return IsRegularFile(utf8->c_str());
    // The prefix's characters (ASCII, one byte each) stand for themselves.
    const size_t prefix = rtl::DevicePrefixLength(path);
    std::string pattern;
    // A backslash before each character keeps glob from reading a "?" or a backslash of the prefix
    // as its own syntax. The prefix length, counted in UTF-16 units, also fits the UTF-8 text
    // because those characters take one byte each.
    for (size_t i = 0; i < prefix; ++i) pattern.append(1, '\\').append(1, (*utf8)[i]);
    pattern.append(*utf8, prefix);
    glob_t matches{};
    // Unsorted, the first match is whichever one glob lists first; if it is a folder the answer is
    // false, even when a later match is a file.
    const bool found = glob(pattern.c_str(), GLOB_NOSORT, nullptr, &matches) == 0 && matches.gl_pathc > 0 &&
                       IsRegularFile(matches.gl_pathv[0]);
    globfree(&matches);
    return found;
  } catch (...) {
    return false;
  }
}

ReadOnlyFile::~ReadOnlyFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool ReadOnlyFile::Open(std::u16string_view path) {
  const std::optional<std::string> utf8 = Utf8Path(path);
  // An object opens one file in its life; a second Open fails and leaves the first file open.
  if (!utf8 || handle_ >= 0) return false;
  const int fd = open(utf8->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info{};
  // The check and the size come from the descriptor, so they describe the file actually opened
  // even if the name is replaced meanwhile. A folder can be opened read-only too, hence the test
  // for a regular file.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  // Stored only after every check has passed, so a failed Open leaves the object empty and it can
  // be tried again.
  handle_ = fd;
  size_ = static_cast<uint64_t>(info.st_size);
  return true;
}

std::optional<size_t> ReadOnlyFile::Read(char* buffer, size_t size) {
  // May return fewer bytes than asked before the end, so callers loop until 0.
  const ssize_t got = read(static_cast<int>(handle_), buffer, size);
  if (got < 0) return std::nullopt;
  return static_cast<size_t>(got);
}

void DeleteFileQuietly(std::u16string_view path) noexcept {
  // Building the UTF-8 path can throw when memory runs out, which would end the program if it left
  // this noexcept function.
  try {
    if (const std::optional<std::string> utf8 = Utf8Path(path)) unlink(utf8->c_str());
  } catch (...) {
    // Nothing is reported.
  }
}

}  // namespace os
