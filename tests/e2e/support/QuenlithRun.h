// One run of the real Quenlith.exe: started with an exact command line, followed until its
// main window is shown (message boxes on the way read and answered), then closed.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ChildProcess.h"
#include "MainWindowView.h"
#include "StartWatch.h"

namespace e2e {

// Quenlith.exe of this build, as a Windows path; the environment variable QUENLITH_E2E_EXE
// (a Linux path) names another copy to run instead, such as one unpacked from a release.
std::string QuenlithExe();

struct RunOptions {
  std::string executable;                    // the program's Windows path; empty: QuenlithExe()
  std::optional<WORD> show = SW_SHOWNORMAL;  // none: no show request at all
  std::string currentFolder;                 // empty: the test's own
  std::optional<std::string> programName;    // first item of the command line; default: the quoted path
  BoxAnswer answer = BoxAnswer::ClickOk;
  IconCheck iconCheck = IconCheck::Skip;     // FromScreen only where no window can cover a box
  Milliseconds timeout{30000};
};

class QuenlithRun {
 public:
  // Starts the program with the command line programName + " " + arguments (programName alone
  // when arguments is empty) and waits for its main window.
  explicit QuenlithRun(std::string_view arguments, const RunOptions& options = {});
  // The same with a UTF-16 command line, for names that the ANSI code page cannot hold.
  explicit QuenlithRun(std::wstring_view arguments, const RunOptions& options = {});

  // Empty when the main window was shown; otherwise why not.
  const std::string& Failure() const { return outcome_.failure; }
  const MainWindowView& View() const { return view_; }
  const std::vector<SeenBox>& Boxes() const { return outcome_.boxes; }
  const ChildProcess& Process() const { return *process_; }

  // The most memory the process has had in use so far (its peak working set), in KiB; 0 when
  // the system does not tell.
  size_t PeakMemoryKiB() const;

  // Asks the main window to close (WM_CLOSE) and returns the exit status, nullopt when the
  // process has not ended within timeout.
  std::optional<DWORD> Close(Milliseconds timeout = Milliseconds(10000));

 private:
  void Start(const LaunchRequest& request, const RunOptions& options);

  std::unique_ptr<ChildProcess> process_;
  StartOutcome outcome_;
  MainWindowView view_;
};

// "caption | text | buttons" for failure messages.
std::string Describe(const MessageBoxContent& box);

}  // namespace e2e
