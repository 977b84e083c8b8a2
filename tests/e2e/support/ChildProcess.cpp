/*
 * Starts a program through CreateProcessA or CreateProcessW, depending on which command line the
 * request carries, and answers questions about its state through the process handle. The
 * constructor either fills info_ with two open handles or throws, so the other methods use the
 * handles without checking them. The destructor ends a process that is still running before it
 * closes them.
 */
#include "ChildProcess.h"

#include <stdexcept>
#include <vector>

#include "WindowsPath.h"

namespace e2e {

// A process still running when its owner goes (a failed assertion) is ended with this status,
// so that no window of a failed case outlives it.
constexpr UINT kAbandonedExitCode = 0xE2E;

namespace {

// The range constructor copies only the characters, so the terminating zero that CreateProcess
// needs is added by hand.
template <class Char>
std::vector<Char> Buffer(const std::basic_string<Char>& text) {
  std::vector<Char> buffer(text.begin(), text.end());
  buffer.push_back(Char(0));
  return buffer;
}

// Serves both STARTUPINFOA and STARTUPINFOW, whose members used here have the same names. The
// system ignores wShowWindow unless the flag is set, so the two are set together.
template <class StartupInfo>
StartupInfo StartupOf(const LaunchRequest& request) {
  StartupInfo startup{};
  startup.cb = sizeof startup;
  if (request.show) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = *request.show;
  }
  return startup;
}

}  // namespace

ChildProcess::ChildProcess(const LaunchRequest& request) {
  // CreateProcess may write into the command line buffer.
  BOOL created;
  // The UTF-16 line wins when both are given.
  if (request.wideCommandLine.empty()) {
    std::vector<char> commandLine = Buffer(request.commandLine);
    STARTUPINFOA startup = StartupOf<STARTUPINFOA>(request);
    created = CreateProcessA(request.application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             request.currentFolder.empty() ? nullptr : request.currentFolder.c_str(), &startup, &info_);
  } else {
    STARTUPINFOW startup = StartupOf<STARTUPINFOW>(request);
    std::vector<wchar_t> commandLine = Buffer(request.wideCommandLine);
    const std::wstring application = WideOf(request.application);
    const std::wstring folder = WideOf(request.currentFolder);
    created = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             folder.empty() ? nullptr : folder.c_str(), &startup, &info_);
  }
  if (!created) {
    const DWORD error = GetLastError();
    throw std::runtime_error("cannot start " + request.application + ": " + SystemErrorText(error));
  }
}

ChildProcess::~ChildProcess() {
  if (!HasExited()) {
    TerminateProcess(info_.hProcess, kAbandonedExitCode);
    // TerminateProcess only starts the end of the process; this wait gives it up to five seconds
    // to finish.
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

// A timeout of zero makes the wait a poll that returns at once.
bool ChildProcess::HasExited() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }

bool ChildProcess::HasCrashed() const {
  BOOL debugged = FALSE;
  return CheckRemoteDebuggerPresent(info_.hProcess, &debugged) && debugged;
}

std::optional<DWORD> ChildProcess::WaitForExit(Milliseconds timeout) const {
  if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  // The status is read only after the wait has succeeded; for a running process it would be
  // STILL_ACTIVE.
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

std::string SystemErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // The system allocates the text, hence the LocalFree below. A code without a message, say 99999,
  // gives "error 99999", and text then stays null, which LocalFree accepts.
  std::string result = length ? std::string(text, length) : "error " + std::to_string(code);
  LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  return result;
}

}  // namespace e2e
