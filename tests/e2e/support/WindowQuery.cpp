/*
 * Finds the windows of another process and reads their text, place, style and paint state. Text
 * and readiness are asked with timed messages that give up on a hung window; the rest comes from
 * direct window calls. TopLevelWindows is the base of the taskbar list, ChildWindows that of the
 * paint check, which walks down the whole tree of visible children.
 */
#include "WindowQuery.h"

namespace e2e {

namespace {

struct ProcessWindows {
  DWORD processId;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectOfProcess(HWND window, LPARAM param) {
  auto* wanted = reinterpret_cast<ProcessWindows*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == wanted->processId) wanted->windows.push_back(window);
  // TRUE keeps the enumeration going to the last window.
  return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindows(DWORD processId) {
  ProcessWindows found{processId, {}};
  // EnumWindows returns only after its last callback, so the address of the local found stays
  // valid throughout.
  EnumWindows(CollectOfProcess, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

std::vector<HWND> ChildWindows(HWND parent) {
  // EnumChildWindows visits grandchildren too; walking GW_CHILD / GW_HWNDNEXT gives one level.
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  const int length = GetClassNameA(window, name, sizeof name);
  return std::string(name, length > 0 ? static_cast<size_t>(length) : 0);
}

size_t TextLengthOf(HWND window) {
  DWORD_PTR length = 0;
  SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 30000, &length);
  return length;
}

std::string TextOf(HWND window) {
  const size_t length = TextLengthOf(window);
  // One more for the terminating null, which WM_GETTEXT counts in the buffer size but not in its
  // result: a text of 5 characters takes a buffer of 6 and is cut back to 5.
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 60000, &copied);
  text.resize(copied);
  return text;
}

std::wstring WideTextOf(HWND window) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 30000, &length);
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 60000, &copied);
  text.resize(copied);
  return text;
}

RECT RectInParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // A top-level window's parent is the desktop, so its rectangle stays as it is. For a child the
  // RECT is mapped as two points, its top left and bottom right corners.
  if (HWND parent = GetAncestor(window, GA_PARENT); parent && parent != GetDesktopWindow()) {
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  return rect;
}

SIZE ClientSizeOf(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  // A client rectangle starts at 0, 0, so right and bottom are the width and height.
  return {rect.right, rect.bottom};
}

// True only when every bit of style is set, not just one of them.
bool HasStyle(HWND window, LONG_PTR style) { return (GetWindowLongPtrA(window, GWL_STYLE) & style) == style; }

bool IsOnTheScreen(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // With several monitors the virtual screen may begin at negative coordinates, so its origin is
  // asked for too. An empty window rectangle intersects nothing and counts as off the screen.
  const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  RECT shown{};
  return IntersectRect(&shown, &rect, &screen) != 0;
}

std::vector<HWND> TaskbarEntries(DWORD processId) {
  std::vector<HWND> entries;
  for (HWND window : TopLevelWindows(processId)) {
    const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
    if (!IsWindowVisible(window) || (exStyle & WS_EX_TOOLWINDOW) != 0) continue;
    if (GetWindow(window, GW_OWNER) == nullptr || (exStyle & WS_EX_APPWINDOW) != 0) entries.push_back(window);
  }
  return entries;
}

bool Answers(HWND window, UINT timeoutMs) {
  DWORD_PTR ignored = 0;
  // WM_NULL asks nothing of the window, so only the fact of a reply counts.
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &ignored) != 0;
}

bool IsFullyPainted(HWND window) {
  // FALSE leaves the background unerased, so asking does not change what is still to be painted.
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  for (HWND child : ChildWindows(window)) {
    // A hidden child is skipped with all it contains, since it gets no WM_PAINT while hidden.
    if (IsWindowVisible(child) && !IsFullyPainted(child)) return false;
  }
  return true;
}

}  // namespace e2e
