#include "shell/CommandLineIntake.h"

#include "rtl/CommandLine.h"
#include "rtl/Path.h"

namespace shell {

Intake TakeCommandLine(std::string_view commandLine, const rtl::CodePage& codePage) {
  Intake intake;
  const std::vector<std::string> arguments = rtl::SplitCommandLine(commandLine, codePage);
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (i == 0) {
      intake.parameterLine = "....\\";
      intake.parameterLine += rtl::ExtractFileName(argument, codePage);
    } else {
      intake.parameterLine += ' ';
      intake.parameterLine += argument;
    }
    if (argument.front() != '/') intake.descriptorPath = argument;
  }
  return intake;
}

}  // namespace shell
