// Splitting of the process's command line into arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rtl/CodePage.h"

namespace rtl {

// The arguments after the program's own name. Items are separated by characters 1 to 32
// outside quotes; double quotes open and close quoted stretches and are dropped; there is
// no escape character. Counting stops at the first item that comes out empty, so every
// argument has at least one character.
// The 8-bit form takes a double-byte character of the code page whole; the UTF-16 form,
// the one the program uses, splits the command line as the system holds it, and gives the
// same arguments for every text that both forms can hold.
std::vector<std::string> SplitCommandLine(std::string_view commandLine, const CodePage& codePage);
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

}  // namespace rtl
