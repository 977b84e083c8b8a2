/*
 * Turns a set of options into one started process and a view of its main window. Each constructor
 * builds a command line and hands it to Start, which creates the process, lets WatchStart follow
 * it to a window or a failure, and reads the view only when a window was found. Close and
 * PeakMemoryKiB then work on the process that Start left in process_.
 */
#include "QuenlithRun.h"

#include <psapi.h>

#include <stdexcept>

#include "Printable.h"
#include "WindowsPath.h"

namespace e2e {

namespace {

// The Linux path in QUENLITH_E2E_EXE, empty when the variable is not set.
std::string ExeFromEnvironment() {
  constexpr wchar_t kVariable[] = L"QUENLITH_E2E_EXE";
  const DWORD size = GetEnvironmentVariableW(kVariable, nullptr, 0);
  if (size == 0) return {};
  std::wstring wide(size, L'\0');
  // The first size counts the terminating null, the second call returns the length without it, so
  // this resize drops the null from the text.
  wide.resize(GetEnvironmentVariableW(kVariable, wide.data(), size));
  // The harness starts programs through the 8-bit API: the path must hold in the ANSI code page.
  BOOL lossy = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &lossy);
  std::string path(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), path.data(), length,
                      nullptr, &lossy);
  // Without best fit, a character that the code page lacks becomes the default character and sets
  // lossy; such a path would name another file, so it is refused.
  if (lossy) throw std::runtime_error("QUENLITH_E2E_EXE holds a character that the ANSI code page lacks");
  return path;
}

}  // namespace

std::string QuenlithExe() {
  // Worked out on the first call and then kept, so a later change of the variable has no effect.
  static const std::string exe = [] {
    const std::string other = ExeFromEnvironment();
    return WindowsPathOf(other.empty() ? std::string(QUENLITH_EXE) : other);
  }();
  return exe;
}

QuenlithRun::QuenlithRun(std::string_view arguments, const RunOptions& options) {
  const std::string exe = options.executable.empty() ? QuenlithExe() : options.executable;
  std::string commandLine = options.programName.value_or('"' + exe + '"');
  if (!arguments.empty()) commandLine.append(" ").append(arguments);
  Start(LaunchRequest{exe, commandLine, options.show, options.currentFolder, {}}, options);
}

QuenlithRun::QuenlithRun(std::wstring_view arguments, const RunOptions& options) {
  const std::string exe = QuenlithExe();
  std::wstring commandLine = WideOf(options.programName.value_or('"' + exe + '"'));
  if (!arguments.empty()) commandLine.append(L" ").append(arguments);
  Start(LaunchRequest{exe, {}, options.show, options.currentFolder, commandLine}, options);
}

void QuenlithRun::Start(const LaunchRequest& request, const RunOptions& options) {
  process_ = std::make_unique<ChildProcess>(request);
  outcome_ = WatchStart(*process_, options.timeout, options.answer, options.iconCheck);
  if (outcome_.mainWindow) {
    view_ = ViewOf(outcome_.mainWindow);
    // A problem in the view becomes the failure but leaves mainWindow set, so Close can still post
    // to it.
    if (std::string problem = view_.Problem(); !problem.empty()) outcome_.failure = problem;
  }
}

size_t QuenlithRun::PeakMemoryKiB() const {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  return GetProcessMemoryInfo(process_->Handle(), &memory, sizeof memory) ? memory.PeakWorkingSetSize / 1024 : 0;
}

std::optional<DWORD> QuenlithRun::Close(Milliseconds timeout) {
  // Posted, not sent, so a busy window cannot hold the caller beyond timeout. Without a main
  // window nothing is asked, and this only waits for the process to end by itself.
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
