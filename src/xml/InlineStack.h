// A stack of trivially copyable items that holds its first few in place and moves to the
// heap only when it grows past them, so that shallow documents need no allocation for it.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

namespace xml::detail {

template <class T, size_t N>
class InlineStack {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  InlineStack() = default;
  InlineStack(const InlineStack&) = delete;  // data_ may point into the object itself
  InlineStack& operator=(const InlineStack&) = delete;

  bool empty() const noexcept { return size_ == 0; }
  size_t size() const noexcept { return size_; }
  T& operator[](size_t i) noexcept { return data_[i]; }
  const T& operator[](size_t i) const noexcept { return data_[i]; }
  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + size_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + size_; }
  T& back() noexcept { return data_[size_ - 1]; }
  const T& back() const noexcept { return data_[size_ - 1]; }
  void pop_back() noexcept { --size_; }
  void clear() noexcept { size_ = 0; }
  void push_back(const T& item) {
    if (size_ == capacity_) Grow();
    data_[size_++] = item;
  }
  // A new item at the top, to be filled field by field where it lies (no copy of a whole item
  // through a temporary).
  T& Push() {
    if (size_ == capacity_) Grow();
    return data_[size_++];
  }

 private:
  void Grow() {
    auto bigger = std::make_unique_for_overwrite<T[]>(capacity_ * 2);
    std::memcpy(static_cast<void*>(bigger.get()), data_, size_ * sizeof(T));
    heap_ = std::move(bigger);
    data_ = heap_.get();
    capacity_ *= 2;
  }

  // Left uninitialized: items are written before they are read.
  union Storage {
    Storage() {}
    T items[N];
  } inline_;
  std::unique_ptr<T[]> heap_;
  T* data_ = inline_.items;
  size_t size_ = 0;
  size_t capacity_ = N;
};

}  // namespace xml::detail
