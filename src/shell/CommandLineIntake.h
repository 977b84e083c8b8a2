// The command-line intake: the parameter line the window shows and the descriptor path.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// Both in UTF-16, as the system holds the command line; the window shows the parameter line
// in the ANSI code page, and the descriptor path reaches the file system unchanged.
struct Intake {
  // "....\" and the name part of argument 1, then " " and each later argument whole.
  std::u16string parameterLine;
  // The last argument that is not a switch (does not begin with "/"); empty when none.
  std::u16string descriptorPath;
};

Intake TakeCommandLine(std::u16string_view commandLine);

}  // namespace shell
