// Zeroed memory for a table's slots or a stack's chunk: a large block is mapped on its own
// (os/LargeMemory.h), a small one comes from operator new.
#pragma once

#include <cstddef>
#include <utility>

namespace xml::detail {

// Throws std::bad_alloc when the system has no memory.
void* AllocateBlock(size_t bytes);
// Gives back a block from AllocateBlock of the same size; null is ignored.
void FreeBlock(void* block, size_t bytes) noexcept;

// A block from AllocateBlock (none for 0 bytes), given back when it goes.
class Block {
 public:
  Block() = default;
  explicit Block(size_t bytes) : data_(bytes != 0 ? AllocateBlock(bytes) : nullptr), bytes_(bytes) {}
  Block(Block&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}
  Block& operator=(Block&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(bytes_, other.bytes_);
    return *this;
  }
  ~Block() {
    if (data_ != nullptr) FreeBlock(data_, bytes_);  // a call only where there is a block
  }

  template <class T>
  T* As() const noexcept {
    return static_cast<T*>(data_);
  }

 private:
  void* data_ = nullptr;
  size_t bytes_ = 0;
};

// For a benchmark's account of memory, which counts operator new: called with the size of
// every large block given out (positive) and given back (negative). Null for none.
using LargeBlockObserver = void (*)(ptrdiff_t bytes);
void ObserveLargeBlocks(LargeBlockObserver observer) noexcept;

}  // namespace xml::detail
