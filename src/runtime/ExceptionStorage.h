// Where the program's run-time keeps a thrown exception when the heap has no room for it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace runtime {

// The room before a thrown object for the runtime's header of it: the object lies this far into
// the memory kept for it.
size_t ExceptionHeaderSize() noexcept;

// A few blocks of static memory, each for one exception with its header: taken and given back
// as exceptions are thrown and handled, for as long as the heap refuses to lend memory.
class ExceptionReserve {
 public:
  static constexpr size_t kBlocks = 16;
  static constexpr size_t kBlockSize = 1024;

  // A free block for size bytes, 16-byte aligned; null when size exceeds a block or every
  // block is taken.
  void* Take(size_t size) noexcept;
  // Gives back a block that Take handed out and returns true; false for any other address.
  bool Give(void* block) noexcept;

 private:
  alignas(16) unsigned char storage_[kBlocks * kBlockSize];
  uint32_t used_;  // bit i: block i is taken
  static_assert(kBlocks <= 32, "one bit per block");
};

}  // namespace runtime
