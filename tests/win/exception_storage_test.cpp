// The program's own storage of thrown exceptions and its record of those being handled, which
// the C++ runtime's throwing, catching and std::exception_ptr work on: the room for the
// runtime's header, objects of any size whole and destroyed once, exceptions that nest and are
// rethrown, and the reserve that hands out and takes back its blocks.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "runtime/ExceptionStorage.h"

namespace {

int liveObjects = 0;  // thrown objects not yet destroyed

// A thrown object of Size bytes at the largest fundamental alignment (what a thrown object is
// given), filled with a pattern from its seed.
template <size_t Size>
struct alignas(std::max_align_t) Thrown {
  explicit Thrown(unsigned char seed) {
    for (size_t i = 0; i < Size; ++i) bytes[i] = static_cast<unsigned char>(seed + i);
    ++liveObjects;
  }
  Thrown(const Thrown& other) {
    std::memcpy(bytes, other.bytes, Size);
    ++liveObjects;
  }
  ~Thrown() { --liveObjects; }
  bool Holds(unsigned char seed) const {
    for (size_t i = 0; i < Size; ++i)
      if (bytes[i] != static_cast<unsigned char>(seed + i)) return false;
    return true;
  }
  unsigned char bytes[Size];
};

// Throws an object and reports what the handler found: whole, at its alignment, destroyed after.
template <class Object>
void ExpectArrivesWhole() {
  ASSERT_EQ(liveObjects, 0);
  try {
    throw Object(7);
  } catch (const Object& caught) {
    EXPECT_TRUE(caught.Holds(7));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&caught) % alignof(Object), 0u);
    EXPECT_EQ(liveObjects, 1);
  }
  EXPECT_EQ(liveObjects, 0) << "destroyed once the handler ends";
}

TEST(ThrownObjects, HaveTheRoomForTheHeaderThatTheRuntimeWritesBeforeThem) {
  void* object = __cxxabiv1::__cxa_allocate_exception(sizeof(int));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % alignof(std::max_align_t), 0u);
  // Where the runtime's throwing and std::exception_ptr take the header to be.
  const void* header = __cxxabiv1::__cxa_init_primary_exception(object, const_cast<std::type_info*>(&typeid(int)), nullptr);
  EXPECT_EQ(static_cast<const unsigned char*>(object) - static_cast<const unsigned char*>(header),
            static_cast<ptrdiff_t>(runtime::ExceptionHeaderSize()));
  __cxxabiv1::__cxa_free_exception(object);
}

TEST(ThrownObjects, ArriveWholeAtTheirAlignmentAndAreDestroyedOnce) {
  ExpectArrivesWhole<Thrown<1>>();
  ExpectArrivesWhole<Thrown<24>>();
  ExpectArrivesWhole<Thrown<200>>();
  ExpectArrivesWhole<Thrown<runtime::ExceptionReserve::kBlockSize * 4>>();  // larger than a reserve block
}

TEST(ThrownObjects, NestAndAreRethrownWithTheCountOfThoseInFlight) {
  struct CountsInFlight {
    ~CountsInFlight() { seen = std::uncaught_exceptions(); }
    int& seen;
  };
  int seenOuter = -1;
  int seenInner = -1;
  std::string caught;
  try {
    try {
      const CountsInFlight outer{seenOuter};
      throw std::runtime_error("first");
    } catch (const std::runtime_error& first) {
      try {
        const CountsInFlight inner{seenInner};
        throw std::logic_error("second");
      } catch (const std::logic_error& second) {
        caught = std::string(first.what()) + "," + second.what();
      }
      throw;  // the first again, still alive under the second's handler
    }
  } catch (const std::exception& again) {
    caught += std::string(",") + again.what();
  }
  EXPECT_EQ(caught, "first,second,first");
  EXPECT_EQ(seenOuter, 1);
  EXPECT_EQ(seenInner, 1) << "the first is handled, not in flight, while the second unwinds";
  EXPECT_EQ(std::uncaught_exceptions(), 0);
  EXPECT_FALSE(std::current_exception());
}

TEST(ThrownObjects, OutliveTheirHandlerInAnExceptionPtrAndAreRethrownFromIt) {
  std::exception_ptr kept;
  try {
    throw Thrown<40>(3);
  } catch (...) {
    kept = std::current_exception();
  }
  EXPECT_EQ(liveObjects, 1) << "kept alive by the pointer";
  for (int round = 0; round < 2; ++round) {  // each rethrow is a dependent exception of its own
    try {
      std::rethrow_exception(kept);
    } catch (const Thrown<40>& again) {
      EXPECT_TRUE(again.Holds(3));
    }
  }
  std::exception_ptr copy = kept;
  kept = nullptr;
  EXPECT_EQ(liveObjects, 1);
  copy = nullptr;
  EXPECT_EQ(liveObjects, 0) << "destroyed with the last pointer";

  try {
    std::rethrow_exception(std::make_exception_ptr(std::runtime_error("made")));
  } catch (const std::runtime_error& made) {
    EXPECT_STREQ(made.what(), "made");
  }
}

TEST(ExceptionReserve, HandsOutEachBlockOnceAndTakesBackOnlyItsOwn) {
  static runtime::ExceptionReserve reserve;  // zeros, as the program's own is
  constexpr size_t kBlocks = runtime::ExceptionReserve::kBlocks;
  constexpr size_t kBlockSize = runtime::ExceptionReserve::kBlockSize;
  EXPECT_EQ(reserve.Take(kBlockSize + 1), nullptr) << "too large for a block";
  void* blocks[kBlocks];
  for (size_t i = 0; i < kBlocks; ++i) {
    blocks[i] = reserve.Take(i == 0 ? kBlockSize : 1);
    ASSERT_NE(blocks[i], nullptr) << "block " << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % 16, 0u);
    for (size_t j = 0; j < i; ++j) {
      const auto distance = reinterpret_cast<intptr_t>(blocks[i]) - reinterpret_cast<intptr_t>(blocks[j]);
      EXPECT_GE(distance < 0 ? -distance : distance, static_cast<intptr_t>(kBlockSize)) << i << " overlaps " << j;
    }
  }
  EXPECT_EQ(reserve.Take(1), nullptr) << "all taken";

  int elsewhere = 0;
  EXPECT_FALSE(reserve.Give(&elsewhere));
  EXPECT_FALSE(reserve.Give(static_cast<unsigned char*>(blocks[kBlocks - 1]) + kBlockSize)) << "past the last block";
  EXPECT_EQ(reserve.Take(1), nullptr) << "nothing was given back";

  EXPECT_TRUE(reserve.Give(blocks[5]));
  EXPECT_EQ(reserve.Take(8), blocks[5]) << "the block given back, and only it";
  EXPECT_EQ(reserve.Take(8), nullptr);
  for (void* block : blocks) EXPECT_TRUE(reserve.Give(block));
  EXPECT_NE(reserve.Take(8), nullptr);
}

}  // namespace
