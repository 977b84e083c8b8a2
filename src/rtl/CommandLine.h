// Splitting of the process's 8-bit command line into arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rtl/CodePage.h"

namespace rtl {

// The arguments after the program's own name. Items are separated by characters 1 to 32
// outside quotes; double quotes open and close quoted stretches and are dropped; there is
// no escape character; a double-byte character is taken whole. Counting stops at the first
// item that comes out empty, so every argument has at least one character.
std::vector<std::string> SplitCommandLine(std::string_view commandLine, const rtl::CodePage& codePage);

}  // namespace rtl
