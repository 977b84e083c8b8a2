#include "QuenlithRun.h"

#include "Printable.h"
#include "WindowsPath.h"

namespace e2e {

std::string QuenlithExe() { return WindowsPathOf(QUENLITH_EXE); }

QuenlithRun::QuenlithRun(std::string_view arguments, const RunOptions& options) {
  const std::string exe = options.executable.empty() ? QuenlithExe() : options.executable;
  std::string commandLine = options.programName.value_or('"' + exe + '"');
  if (!arguments.empty()) commandLine.append(" ").append(arguments);
  process_ = std::make_unique<ChildProcess>(LaunchRequest{exe, commandLine, options.show, options.currentFolder});
  outcome_ = WatchStart(*process_, options.timeout, options.answer, options.iconCheck);
  if (outcome_.mainWindow) {
    view_ = ViewOf(outcome_.mainWindow);
    if (std::string problem = view_.Problem(); !problem.empty()) outcome_.failure = problem;
  }
}

std::optional<DWORD> QuenlithRun::Close(Milliseconds timeout) {
  if (outcome_.mainWindow) PostMessageA(outcome_.mainWindow, WM_CLOSE, 0, 0);
  return process_->WaitForExit(timeout);
}

std::string Describe(const MessageBoxContent& box) {
  std::string text = "caption \"" + Printable(box.caption) + "\", text \"" + Printable(box.text) + "\", " +
                     (box.hasIcon ? "an icon" : "no icon") + ", buttons";
  for (const auto& button : box.buttons) {
    text += " [" + std::to_string(button.id) + " \"" + Printable(button.text) + "\"]";
  }
  return text;
}

}  // namespace e2e
