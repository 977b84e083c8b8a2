// A program started with an exact command line and show request; ended on destruction.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "Wait.h"

namespace e2e {

struct LaunchRequest {
  std::string application;      // the executable's Windows path
  std::string commandLine;      // passed byte for byte; it begins with the program's own name
  std::optional<WORD> show;     // STARTUPINFO.wShowWindow; none: STARTF_USESHOWWINDOW not set
  std::string currentFolder;    // empty: the caller's
  std::wstring wideCommandLine; // when not empty, passed instead of commandLine, in UTF-16
};

class ChildProcess {
 public:
  // Throws std::runtime_error naming the system error when the process cannot be created.
  explicit ChildProcess(const LaunchRequest& request);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  HANDLE Handle() const { return info_.hProcess; }
  DWORD Id() const { return info_.dwProcessId; }
  DWORD MainThreadId() const { return info_.dwThreadId; }

  bool HasExited() const;
  // True once a debugger has attached: under Wine that is how a crash shows while the crash
  // handler holds the process.
  bool HasCrashed() const;
  // The exit status once the process has ended within timeout.
  std::optional<DWORD> WaitForExit(Milliseconds timeout) const;

 private:
  PROCESS_INFORMATION info_{};
};

// The message of a system error code, for failure texts.
std::string SystemErrorText(DWORD code);

}  // namespace e2e
