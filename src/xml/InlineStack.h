// A stack of trivially copyable items that holds its first N in place and the rest in chunks
// of doubling size that are never moved: a shallow document needs no allocation, a deep one
// no copying, an item stays where it is while the stack grows, and no chunk is larger than
// half of what the stack holds. Chunks are kept for reuse until the stack goes; a large one is
// a block of its own (Blocks.h), in huge pages where the system has them.
#pragma once

#include <bit>
#include <cstddef>
#include <new>
#include <type_traits>

#include "xml/Blocks.h"

namespace xml::detail {

template <class T, size_t N>
class InlineStack {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  static_assert(N != 0 && (N & (N - 1)) == 0, "the inline part is a power of two");

 public:
  InlineStack() = default;
  InlineStack(const InlineStack&) = delete;  // points into the object itself
  InlineStack& operator=(const InlineStack&) = delete;
  ~InlineStack() {
    for (size_t k = 1; k <= allocated_; ++k) FreeBlock(chunks_[k], ChunkBytes(k));
  }

  // Walks the items from the bottom, chunk by chunk.
  class Iterator {
   public:
    T& operator*() const noexcept { return *p_; }
    T* operator->() const noexcept { return p_; }
    Iterator& operator++() noexcept {
      if (++p_ == limit_ && p_ != stack_->top_) {
        ++chunk_;
        p_ = stack_->chunks_[chunk_];
        limit_ = p_ + (N << (chunk_ - 1));
      }
      return *this;
    }
    bool operator!=(const Iterator& other) const noexcept { return p_ != other.p_; }

   private:
    friend class InlineStack;
    Iterator(T* p, T* limit, size_t chunk, const InlineStack* stack) : p_(p), limit_(limit), chunk_(chunk), stack_(stack) {}
    T* p_;
    T* limit_;
    size_t chunk_;
    const InlineStack* stack_;
  };
  Iterator begin() noexcept { return Iterator(inline_.items, inline_.items + N, 0, this); }
  Iterator end() noexcept { return Iterator(top_, top_, chunk_, this); }

  bool empty() const noexcept { return size_ == 0; }
  size_t size() const noexcept { return size_; }
  // Chunk k (from 1) holds the items from N << (k - 1) to N << k.
  T& operator[](size_t i) noexcept {
    if (i < N) return inline_.items[i];
    const auto k = size_t(std::bit_width(i / N));
    return chunks_[k][i - (N << (k - 1))];
  }
  const T& operator[](size_t i) const noexcept { return const_cast<InlineStack&>(*this)[i]; }
  T& back() noexcept { return top_[-1]; }
  const T& back() const noexcept { return top_[-1]; }
  void pop_back() noexcept {
    --top_;
    --size_;
    if (top_ == begin_ && chunk_ != 0) Retreat();
  }
  void clear() noexcept {
    // In the inline part, the current chunk is already the inline part: the common case.
    if (chunk_ != 0) {
      chunk_ = 0;
      begin_ = inline_.items;
      limit_ = inline_.items + N;
    }
    top_ = inline_.items;
    size_ = 0;
  }
  void push_back(const T& item) { Push() = item; }
  // A new item at the top, to be filled field by field where it lies.
  T& Push() {
    if (top_ == limit_) Advance();
    ++size_;
    return *top_++;
  }

 private:
  void Advance() {
    ++chunk_;
    const size_t capacity = N << (chunk_ - 1);
    if (chunk_ > allocated_) {
      chunks_[chunk_] = static_cast<T*>(AllocateBlock(ChunkBytes(chunk_)));
      allocated_ = chunk_;
    }
    begin_ = top_ = chunks_[chunk_];
    limit_ = begin_ + capacity;
  }
  static size_t ChunkBytes(size_t k) { return (N << (k - 1)) * sizeof(T); }
  void Retreat() {
    --chunk_;
    begin_ = chunk_ == 0 ? inline_.items : chunks_[chunk_];
    limit_ = top_ = begin_ + (chunk_ == 0 ? N : N << (chunk_ - 1));
  }

  // Left uninitialized: items are written before they are read.
  union Storage {
    Storage() {}
    T items[N];
  } inline_;
  T* begin_ = inline_.items;  // the current chunk, which holds the top item
  T* top_ = inline_.items;    // past the top item
  T* limit_ = inline_.items + N;
  size_t size_ = 0;
  size_t chunk_ = 0;
  // Chunks 1 to allocated_ are allocated; the others are never read. Chunk 31 alone would hold
  // N << 30 items.
  size_t allocated_ = 0;
  T* chunks_[32];
};

}  // namespace xml::detail
