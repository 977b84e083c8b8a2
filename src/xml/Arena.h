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

  // A run written in place at the end of the current block, for data whose size is known only
  // when it ends: room for at least `units` units (a new block when the current one has less),
  // up to *limit. Nothing else may be allocated until EndRun, which keeps the run up to end.
  // MoveRun gives a run [begin, end) room for `more` units beyond it, moving it when it must.
  template <class Unit>
  Unit* BeginRun(size_t units, Unit** limit) {
    auto* begin = static_cast<Unit*>(Room(units * sizeof(Unit), alignof(Unit)));
    *limit = reinterpret_cast<Unit*>(end_ - (end_ - reinterpret_cast<std::byte*>(begin)) % sizeof(Unit));
    return begin;
  }
  template <class Unit>
  void MoveRun(Unit*& begin, Unit*& end, size_t more, Unit** limit) {
    const size_t used = size_t(end - begin);
    Unit* moved = BeginRun<Unit>(2 * (used + more), limit);
    if (moved != begin) std::memcpy(moved, begin, used * sizeof(Unit));
    begin = moved;
    end = moved + used;
  }
  template <class Unit>
  void EndRun(Unit* end) {
    cur_ = reinterpret_cast<std::byte*>(end);
  }

  // Sets the size of the next block, as a hint of what is to come. Nothing is allocated
  // before the first request, so a hint given up front sizes the first block.
  void Expect(size_t bytes) { nextBlock_ = bytes < kMinBlock ? kMinBlock : bytes; }
  // Takes the first block from a memory that the caller owns and keeps for as long as what the
  // arena holds (the bytes after the document, which lives as long as its arena); later blocks
  // double from its size.
  void Lend(std::byte* block, size_t bytes) {
    cur_ = block;
    end_ = block + bytes;
    Expect(2 * bytes < kMaxBlock ? 2 * bytes : kMaxBlock);
  }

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
  // At least size free bytes at align, made current (a new block when the current one has
  // fewer), not yet allocated.
  void* Room(size_t size, size_t align) {
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(cur_) + align - 1) & ~(uintptr_t(align) - 1);
    if (cur_ != nullptr && aligned + size <= reinterpret_cast<uintptr_t>(end_)) return reinterpret_cast<void*>(aligned);
    return RoomInNewBlock(size, align);
  }
  void* RoomInNewBlock(size_t size, size_t align);
  std::byte* NewBlock(size_t bytes);

  ArenaBlocks blocks_;
  std::byte* cur_ = nullptr;
  std::byte* end_ = nullptr;
  size_t nextBlock_ = 4096;
};

}  // namespace xml::detail
