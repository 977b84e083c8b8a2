// The parts of the file services that are the same on every system.
#include "os/Files.h"

namespace os {

std::optional<std::string> ReadWholeFile(std::u16string_view path) {
  ReadOnlyFile file;
  if (!file.Open(path)) return std::nullopt;
  std::string bytes;
  bytes.resize(static_cast<size_t>(file.Size()));
  size_t done = 0;
  while (done < bytes.size()) {
    const std::optional<size_t> read = file.Read(bytes.data() + done, bytes.size() - done);
    if (!read) return std::nullopt;
    if (*read == 0) break;  // the file shrank while being read
    done += *read;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace os
