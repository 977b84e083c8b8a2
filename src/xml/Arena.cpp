#include "xml/Arena.h"

#include <cstdint>

namespace xml::detail {

namespace {
constexpr size_t kMaxBlock = size_t(256) << 10;  // bounds the unused tail of the last block
}

void* Arena::Grow(size_t size, size_t align) {
  // Oversized requests get a block of their own; the current block stays open for small ones.
  size_t want = size + align;
  if (want > nextBlock_ && want > kMaxBlock / 4) {
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(want));
    reserved_ += want;
    auto p = reinterpret_cast<uintptr_t>(blocks_.back().get());
    return reinterpret_cast<void*>((p + align - 1) & ~(uintptr_t(align) - 1));
  }
  size_t blockSize = nextBlock_;
  while (blockSize < want) blockSize *= 2;
  if (nextBlock_ < kMaxBlock) nextBlock_ *= 2;
  blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
  reserved_ += blockSize;
  cur_ = blocks_.back().get();
  end_ = cur_ + blockSize;
  return Allocate(size, align);
}

}  // namespace xml::detail
