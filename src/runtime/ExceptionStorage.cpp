// The C++ runtime's storage of thrown exceptions and its record of the exceptions being
// handled, in place of libstdc++'s. Those guard their emergency memory with a mutex and keep
// the record per thread in emulated thread-local storage, both from the POSIX threads library,
// which is about 30 KB of an executable of 300 KB; this program runs its C++ code on one
// thread. Linked into Quenlith.exe as an object file of its own, so that the linker takes
// these definitions and leaves libstdc++'s out (a routine that is missing here would bring
// libstdc++'s back and fail the link with duplicate definitions).
//
// An exception is kept as the Itanium C++ ABI lays it out: its header, then the thrown object.
// Where the heap has no room for one (std::bad_alloc is thrown when memory runs out), it is
// kept in a reserve of the program's own, as libstdc++ keeps it in its emergency memory.
#include "runtime/ExceptionStorage.h"

#include <cxxabi.h>
#include <unwind.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace {

// The header of a thrown exception (__cxa_exception of the ABI, as GCC lays it out) and its
// reference count (the header of a primary exception, which std::exception_ptr shares).
struct ExceptionHeader {
  std::type_info* exceptionType;
  void (*exceptionDestructor)(void*);
  std::terminate_handler unexpectedHandler;
  std::terminate_handler terminateHandler;
  ExceptionHeader* nextException;
  int handlerCount;
  int handlerSwitchValue;
  const unsigned char* actionRecord;
  const unsigned char* languageSpecificData;
  _Unwind_Ptr catchTemp;
  void* adjustedPtr;
  _Unwind_Exception unwindHeader;
};
struct RefCountedHeader {
  int referenceCount;
  ExceptionHeader exception;
};
// A dependent exception (std::rethrow_exception) has a header of the same size, which points
// to its primary exception.
constexpr size_t kDependentSize = sizeof(ExceptionHeader);
constexpr size_t kPrimaryHeaderSize = sizeof(RefCountedHeader);
static_assert(kPrimaryHeaderSize % alignof(std::max_align_t) == 0, "the thrown object follows, aligned");

runtime::ExceptionReserve reserve;

void* AllocateZeroedHeader(size_t size, size_t headerSize) noexcept {
  void* block = std::malloc(size);
  if (block == nullptr) block = reserve.Take(size);
  if (block == nullptr) std::terminate();  // as libstdc++ does when its emergency memory is used up
  std::memset(block, 0, headerSize);
  return block;
}

void Release(void* block) noexcept {
  if (!reserve.Give(block)) std::free(block);
}

}  // namespace

namespace runtime {

size_t ExceptionHeaderSize() noexcept { return kPrimaryHeaderSize; }

void* ExceptionReserve::Take(size_t size) noexcept {
  if (size > kBlockSize) return nullptr;
  for (size_t i = 0; i < kBlocks; ++i) {
    const uint32_t bit = uint32_t{1} << i;
    if ((used_ & bit) == 0) {
      used_ |= bit;
      return storage_ + i * kBlockSize;
    }
  }
  return nullptr;
}

bool ExceptionReserve::Give(void* block) noexcept {
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = reinterpret_cast<uintptr_t>(storage_);
  if (address < first || address >= first + sizeof storage_) return false;
  used_ &= ~(uint32_t{1} << (address - first) / kBlockSize);
  return true;
}

}  // namespace runtime

namespace __cxxabiv1 {

// The exceptions being handled, innermost first, and the count of those thrown and not yet
// caught (std::uncaught_exceptions): one record, for the program's one thread.
struct __cxa_eh_globals {
  ExceptionHeader* caughtExceptions;
  unsigned int uncaughtExceptions;
};

namespace {
__cxa_eh_globals globals;
}  // namespace

extern "C" {

__cxa_eh_globals* __cxa_get_globals() noexcept { return &globals; }
__cxa_eh_globals* __cxa_get_globals_fast() noexcept { return &globals; }

void* __cxa_allocate_exception(size_t thrownSize) noexcept {
  if (thrownSize > SIZE_MAX - kPrimaryHeaderSize) std::terminate();
  auto* block = static_cast<unsigned char*>(AllocateZeroedHeader(thrownSize + kPrimaryHeaderSize, kPrimaryHeaderSize));
  return block + kPrimaryHeaderSize;
}

void __cxa_free_exception(void* thrown) noexcept { Release(static_cast<unsigned char*>(thrown) - kPrimaryHeaderSize); }

__cxa_dependent_exception* __cxa_allocate_dependent_exception() noexcept {
  return static_cast<__cxa_dependent_exception*>(AllocateZeroedHeader(kDependentSize, kDependentSize));
}

void __cxa_free_dependent_exception(__cxa_dependent_exception* exception) noexcept { Release(exception); }

}  // extern "C"

}  // namespace __cxxabiv1
