// A bump allocator that owns everything a parsed document holds; freed all at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace xml::detail {

class Arena {
 public:
  // initial: a first block that the owner provides (may be null); later blocks are
  // allocated, doubling in size up to a cap.
  Arena(std::byte* initial, size_t initialSize) : cur_(initial), end_(initial + initialSize) {}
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

  // Sets the size of the next block, as a hint of what is to come.
  void Expect(size_t bytes) { nextBlock_ = bytes < 256 ? 256 : bytes; }
  size_t BytesReserved() const noexcept { return reserved_; }

 private:
  void* Grow(size_t size, size_t align);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* cur_ = nullptr;
  std::byte* end_ = nullptr;
  size_t nextBlock_ = 4096;
  size_t reserved_ = 0;
};

}  // namespace xml::detail
