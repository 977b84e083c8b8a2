#include "os/MemoFile.h"

#include <algorithm>
#include <cstdint>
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
  // What the whole file would make at the most: about one byte in 16 is a line break that may
  // grow by one.
  const uint64_t wholeFile = file.Size() + file.Size() / 16 + 2;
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
    // Room grows with the text the pieces have brought, four times over, and never past what
    // the whole file would make: a text may end at the first zero byte of a file of any size.
    // Few moves, so the text is seldom copied and little fresh memory is touched.
    if (builder.Room() < 2 * kReadChunk) {
      const uint64_t justified = uint64_t(4) * builder.Size() + 2 * kReadChunk;
      builder.Reserve(static_cast<size_t>(std::min(wholeFile, justified)));
    }
  }
  result.status = MemoFileText::Status::Shown;
  result.text = builder.Take();
  return result;
}

}  // namespace os
