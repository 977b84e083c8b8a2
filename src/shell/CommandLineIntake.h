// The command-line intake: the parameter line the window shows and the descriptor path.
#pragma once

#include <string>
#include <string_view>

#include "rtl/CodePage.h"

namespace shell {

struct Intake {
  // "....\" and the name part of argument 1, then " " and each later argument whole.
  std::string parameterLine;
  // The last argument that is not a switch (does not begin with "/"); empty when none.
  std::string descriptorPath;
};

Intake TakeCommandLine(std::string_view commandLine, const rtl::CodePage& codePage);

}  // namespace shell
