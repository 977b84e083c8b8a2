#include "os/MemoFile.h"

#include <memory>

#include "os/Files.h"
#include "rtl/MemoText.h"

namespace os {
namespace {

constexpr size_t kReadChunk = size_t(1) << 18;

}  // namespace

MemoFileText ReadMemoFile(std::u16string_view path, size_t maxLength) {
  using State = rtl::MemoTextBuilder::State;
  MemoFileText result;
  ReadOnlyFile file;
  if (!file.Open(path)) return result;
  rtl::MemoTextBuilder builder(maxLength);
  const auto chunk = std::make_unique<char[]>(kReadChunk);
  // The text grows geometrically with what the pieces bring, never by the file's size: the
  // text may end at the first zero byte of a file of any length.
  for (;;) {
    const std::optional<size_t> read = file.Read(chunk.get(), kReadChunk);
    if (!read) return result;
    if (*read == 0) break;
    const State state = builder.Add({chunk.get(), *read});
    if (state == State::Ended) break;
    if (state == State::TooLong) {
      result.status = MemoFileText::Status::TooLong;
      return result;
    }
  }
  result.status = MemoFileText::Status::Shown;
  result.text = builder.Take();
  return result;
}

}  // namespace os
