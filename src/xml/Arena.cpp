#include "xml/Arena.h"

#include <cstdint>

namespace xml::detail {

ArenaBlocks::~ArenaBlocks() {
  while (last_ != nullptr) {
    Block* previous = last_->previous;
    ::operator delete(static_cast<void*>(last_));
    last_ = previous;
  }
}

// A block of bytes usable bytes after its header; gives the first usable byte.
std::byte* Arena::NewBlock(size_t bytes) {
  auto* block = static_cast<ArenaBlocks::Block*>(::operator new(sizeof(ArenaBlocks::Block) + bytes));
  block->previous = blocks_.last_;
  blocks_.last_ = block;
  return reinterpret_cast<std::byte*>(block + 1);
}

void* Arena::Grow(size_t size, size_t align) {
  // Oversized requests get a block of their own; the current block stays open for small ones.
  // A block's first byte, after its header, is aligned for anything up to the header's size.
  const size_t want = align <= sizeof(ArenaBlocks::Block) ? size : size + align;
  if (want > nextBlock_ && want > kMaxBlock / 4) {
    auto p = reinterpret_cast<uintptr_t>(NewBlock(want));
    return reinterpret_cast<void*>((p + align - 1) & ~(uintptr_t(align) - 1));
  }
  size_t blockSize = nextBlock_;
  while (blockSize < want) blockSize *= 2;
  if (nextBlock_ < kMaxBlock) nextBlock_ *= 2;
  cur_ = NewBlock(blockSize);
  end_ = cur_ + blockSize;
  return Allocate(size, align);
}

void* Arena::RoomInNewBlock(size_t size, size_t align) {
  size_t blockSize = nextBlock_;
  while (blockSize < size + align) blockSize *= 2;
  if (nextBlock_ < kMaxBlock) nextBlock_ *= 2;
  cur_ = NewBlock(blockSize);
  end_ = cur_ + blockSize;
  const auto p = reinterpret_cast<uintptr_t>(cur_);
  return reinterpret_cast<void*>((p + align - 1) & ~(uintptr_t(align) - 1));
}

}  // namespace xml::detail
