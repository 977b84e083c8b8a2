/*
 * Polls a started process until it shows a painted main window, ends, crashes or runs out of time.
 * Each round of WatchStart's probe looks at the process first, then for an unanswered message box,
 * and at the main window only when there is no such box. The list of answered boxes is carried
 * from round to round and also helps to name the failure at the end.
 */
#include "StartWatch.h"

#include <algorithm>
#include <cstdio>

#include "WindowQuery.h"

namespace e2e {

HWND FindMainWindow(DWORD processId) {
  for (HWND window : TopLevelWindows(processId)) {
    if (IsWindowVisible(window) && !IsMessageBox(window) && IsOnTheScreen(window)) return window;
  }
  return nullptr;
}

bool IsShownAndPainted(HWND window) {
  return IsWindowVisible(window) && Answers(window) && (IsIconic(window) || IsFullyPainted(window));
}

namespace {

// A box may stay for a while after its answer, so handles already in answered are passed over and
// no box is answered twice.
HWND FindUnansweredBox(DWORD processId, const std::vector<HWND>& answered) {
  for (HWND window : TopLevelWindows(processId)) {
    if (IsWindowVisible(window) && IsMessageBox(window) &&
        std::find(answered.begin(), answered.end(), window) == answered.end()) {
      return window;
    }
  }
  return nullptr;
}

void Answer(HWND box, BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::ClickOk: PressButton(box, IDOK); break;
    case BoxAnswer::Enter: PressKeyIn(box, VK_RETURN); break;
    case BoxAnswer::Escape: PressKeyIn(box, VK_ESCAPE); break;
  }
}

}  // namespace

StartOutcome WatchStart(const ChildProcess& process, Milliseconds timeout, BoxAnswer answer, IconCheck iconCheck) {
  StartOutcome outcome;
  std::vector<HWND> answered;
  const bool done = WaitUntil(
      [&] {
        if (process.HasExited() || process.HasCrashed()) return true;
        if (HWND box = FindUnansweredBox(process.Id(), answered)) {
          // The box's controls are filled before it is shown; wait until it runs its loop and
          // has painted (its icon may be read from the screen).
          if (!Answers(box) || !IsFullyPainted(box)) return false;
          if (auto content = ReadMessageBox(box, iconCheck)) {
            // Whether a main window is up is noted before the answer, which may let the program go
            // on and show one.
            outcome.boxes.push_back({*content, FindMainWindow(process.Id()) != nullptr});
          }
          // Marked even when the box was gone before it could be read, so the next round moves on.
          answered.push_back(box);
          Answer(box, answer);
          return false;
        }
        HWND main = FindMainWindow(process.Id());
        if (main && IsShownAndPainted(main)) {
          outcome.mainWindow = main;
          return true;
        }
        return false;
      },
      timeout);
  if (outcome.mainWindow) return outcome;
  if (process.HasCrashed()) {
    outcome.failure = "the process crashed (the crash handler attached to it)";
  } else if (process.HasExited()) {
    DWORD code = 0;
    GetExitCodeProcess(process.Handle(), &code);
    char hex[16];
    // Padded to eight digits: status 1 reads 0x00000001.
    snprintf(hex, sizeof hex, "0x%08lX", code);
    outcome.failure = "the process ended before its main window was shown, exit status " + std::string(hex);
  } else if (std::any_of(answered.begin(), answered.end(), [](HWND box) { return IsWindow(box); })) {
    outcome.failure = "a message box stayed open after it was answered";
  } else {
    outcome.failure = done ? "no main window" : "no main window within " + std::to_string(timeout.count()) + " ms";
  }
  return outcome;
}

}  // namespace e2e
