// The paths that this program's file calls hand to the system, seen from a test. The first
// recorder points the program's import-table slots of FindFirstFileW, CreateFileW and
// DeleteFileW at functions that note the path and then make the call; they note it only while
// a recorder lives.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace win_test {

struct WideFileCall {
  std::string function;  // "FindFirstFileW", "CreateFileW" or "DeleteFileW"
  std::u16string path;   // exactly as passed
  friend bool operator==(const WideFileCall&, const WideFileCall&) = default;
  friend std::ostream& operator<<(std::ostream& out, const WideFileCall& call) {
    out << call.function << "(\"";
    for (char16_t c : call.path) {
      if (c >= 0x20 && c < 0x7F) out << static_cast<char>(c);
      else out << "\\u" << std::hex << static_cast<unsigned>(c) << std::dec;
    }
    return out << "\")";
  }
};

class WideFileCalls {
 public:
  WideFileCalls();  // throws std::runtime_error when a call is not in the import table
  ~WideFileCalls();
  WideFileCalls(const WideFileCalls&) = delete;
  WideFileCalls& operator=(const WideFileCalls&) = delete;

  // Every call since the recorder was made, in order.
  const std::vector<WideFileCall>& Calls() const;
};

}  // namespace win_test
