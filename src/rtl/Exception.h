// The program's general error type and the one error kind derived from it.
#pragma once

#include <exception>
#include <string>

namespace rtl {

// Every error the program raises itself: an 8-bit message in the ANSI code page.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Raised by a floating-point conversion whose magnitude exceeds the largest double.
class EOverflow : public Exception {
 public:
  EOverflow() : Exception("Floating point overflow") {}
};

}  // namespace rtl
