// A list of 64-bit hashes and whether they are pairwise distinct, found partition by partition
// so that the work stays in the cache: a tag of a million attributes would otherwise probe a
// table of megabytes at random for each of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xml::detail {

class DistinctHashes {
 public:
  // Room for `capacity` hashes.
  explicit DistinctHashes(size_t capacity);
  DistinctHashes(const DistinctHashes&) = delete;
  DistinctHashes& operator=(const DistinctHashes&) = delete;
  ~DistinctHashes();

  void Add(uint64_t h) { hashes_[size_++] = h; }
  // True when no two hashes added are equal. False also when they pile up as only hashes
  // chosen to collide do, so that a crafted list costs no more than a fair one; the caller
  // then checks its keys another way.
  bool AllDistinct() const;

 private:
  uint64_t* hashes_ = nullptr;
  size_t capacity_;
  size_t size_ = 0;
};

}  // namespace xml::detail
