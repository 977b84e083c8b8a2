/*
 * Builds both intake texts in a single pass over the split arguments.
 */
#include "shell/CommandLineIntake.h"

#include "rtl/CommandLine.h"
#include "rtl/Path.h"

namespace shell {

Intake TakeCommandLine(std::u16string_view commandLine) {
  Intake intake;
  const std::vector<std::u16string> arguments = rtl::SplitCommandLine(commandLine);
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    if (i == 0) {
      intake.parameterLine = u"....\\";
      intake.parameterLine += rtl::ExtractFileName(argument);
    } else {
      intake.parameterLine += u' ';
      intake.parameterLine += argument;
    }
    // Argument 0 counts too, and later ones overwrite it: "C:\bin\a.exe", "/x", "d.txt" leave
    // "d.txt".
    if (argument.front() != u'/') intake.descriptorPath = argument;
  }
  return intake;
}

}  // namespace shell
