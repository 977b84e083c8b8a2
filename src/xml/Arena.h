// A bump allocator that owns everything a parsed document holds; freed all at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace xml::detail {

// The blocks of an arena: all that a finished document keeps of it.
class ArenaBlocks {
 public:
  ArenaBlocks() = default;
  ArenaBlocks(ArenaBlocks&& other) noexcept : last_(std::exchange(other.last_, nullptr)) {}
  ArenaBlocks& operator=(ArenaBlocks&& other) noexcept {
    std::swap(last_, other.last_);
    return *this;
  }
  ~ArenaBlocks();

 private:
  // Blocks are chained through a header at their start.
  struct Block {
    Block* previous;
  };
  Block* last_ = nullptr;
  friend class Arena;
};

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* Allocate(size_t size, size_t align) {
    auto p = reinterpret_cast<uintptr_t>(cur_);
    uintptr_t aligned = (p + align - 1) & ~(uintptr_t(align) - 1);
    if (aligned + size > reinterpret_cast<uintptr_t>(end_)) return Grow(size, align);
    cur_ = reinterpret_cast<std::byte*>(aligned + size);
    return reinterpret_cast<void*>(aligned);
  }

  // Constructs a trivially destructible object; the arena never runs destructors.
  template <class T, class... Args>
  T* New(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>);
    return ::new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // A copy of n units followed by a zero unit.
  template <class Unit>
  const Unit* Copy(const Unit* data, size_t n) {
    auto* out = static_cast<Unit*>(Allocate((n + 1) * sizeof(Unit), alignof(Unit)));
    if (n != 0) std::memcpy(out, data, n * sizeof(Unit));
    out[n] = Unit(0);
    return out;
  }

  // Sets the size of the next block, as a hint of what is to come. Nothing is allocated
  // before the first request, so a hint given up front sizes the first block.
  void Expect(size_t bytes) { nextBlock_ = bytes < kMinBlock ? kMinBlock : bytes; }

  // Hands the blocks over; the arena is empty afterwards.
  ArenaBlocks Release() {
    cur_ = end_ = nullptr;
    return std::move(blocks_);
  }

  static constexpr size_t kMinBlock = 64;
  // Bounds the unused tail of the last block.
  static constexpr size_t kMaxBlock = size_t(256) << 10;

 private:
  void* Grow(size_t size, size_t align);
  std::byte* NewBlock(size_t bytes);

  ArenaBlocks blocks_;
  std::byte* cur_ = nullptr;
  std::byte* end_ = nullptr;
  size_t nextBlock_ = 4096;
};

}  // namespace xml::detail
