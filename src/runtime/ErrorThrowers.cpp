// The C++ runtime's throwers of its own errors, in place of libstdc++'s. Those throw
// std::length_error, std::out_of_range and std::logic_error, whose messages are reference-
// counted strings: a second implementation of std::string with its exceptions, which with what
// it brings along is about 50 KB of an executable of 300 KB. Linked into Quenlith.exe as an object file of its own, so that the
// linker takes these definitions and leaves libstdc++'s out (a thrower that is missing here
// would bring libstdc++'s back and fail the link with duplicate definitions).
//
// A string or vector asked to grow past what it can hold throws std::bad_alloc, which the
// program reports as memory running out; the other two are faults of the program itself and
// throw an error that carries the runtime's own text.
#include <exception>
#include <new>

namespace {

class RuntimeError : public std::exception {
 public:
  explicit RuntimeError(const char* message) noexcept : message_(message) {}
  const char* what() const noexcept override { return message_; }

 private:
  const char* message_;  // the runtime's static text
};

}  // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_length_error(const char*) { throw bad_alloc(); }
void __throw_logic_error(const char* message) { throw RuntimeError(message); }
// The text is the format itself: its arguments are positions and sizes, for a debugger.
void __throw_out_of_range_fmt(const char* format, ...) { throw RuntimeError(format); }

}  // namespace std
