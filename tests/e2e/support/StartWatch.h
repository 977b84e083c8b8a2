// Following a started program until its main window is on the screen: message boxes that come
// first are read and answered, the end of the process or a timeout is a failure.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "MessageBoxReader.h"
#include "Wait.h"

namespace e2e {

enum class BoxAnswer { ClickOk, Enter, Escape };

struct SeenBox {
  MessageBoxContent content;
  bool mainWindowWasShown = false;  // whether the main window was already visible then
};

struct StartOutcome {
  HWND mainWindow = nullptr;  // null on failure
  std::vector<SeenBox> boxes;
  std::string failure;        // why there is no main window
};

// The process's main window: its visible top-level window that is not a message box and
// shows on the screen (a window of no size or off the screen, such as Quenlith's application
// window, is not it).
HWND FindMainWindow(DWORD processId);

// True when the window is shown, its thread waits in its message loop, and nothing of it
// waits for WM_PAINT (a minimised window is taken as shown once its thread answers).
bool IsShownAndPainted(HWND window);

// Waits until the main window is shown and painted; every message box met before is read and
// answered as asked.
StartOutcome WatchStart(const ChildProcess& process, Milliseconds timeout, BoxAnswer answer = BoxAnswer::ClickOk,
                        IconCheck iconCheck = IconCheck::Skip);

}  // namespace e2e
