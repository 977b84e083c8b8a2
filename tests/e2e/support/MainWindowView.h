// The main window of Quenlith as another process sees it, its controls found by class, by
// parent and by place: the labels are the main window's children above the page control, the
// page control is the tab control among them, the memos are the edit controls inside it;
// memXML is the one that is visible at start (the first page is the active one), memDAT the
// other.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct Geometry {
  long left, top, width, height;
  friend bool operator==(const Geometry&, const Geometry&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << "(" << g.left << ", " << g.top << ") " << g.width << " x " << g.height;
  }
};

Geometry GeometryOf(const RECT& rect);
// In the parent's client coordinates; on the screen for a top-level window.
Geometry GeometryOf(HWND window);

struct MainWindowView {
  HWND window = nullptr;
  HWND label1 = nullptr;
  HWND lblCmdLine = nullptr;
  HWND pgc = nullptr;
  HWND memXML = nullptr;
  HWND memDAT = nullptr;

  // Every member is found; otherwise a text that says what is missing.
  std::string Problem() const;
};

MainWindowView ViewOf(HWND mainWindow);

// The captions of the page control's tabs, in order.
std::vector<std::string> PageCaptions(const MainWindowView& view);

}  // namespace e2e
