/*
 * Finds the main window's controls from outside by window class and position. ViewOf fills in what
 * it can identify and leaves the rest null; Problem then reports the first gap, so it should be
 * asked before the handles are used.
 */
#include "MainWindowView.h"

#include <algorithm>

#include "RemoteTabControl.h"
#include "WindowQuery.h"

namespace e2e {

namespace {

bool ClassIs(HWND window, const char* name) { return lstrcmpiA(ClassOf(window).c_str(), name) == 0; }

// Searches depth first, since the edits may lie deeper than the direct children; it does not look
// inside an edit.
void CollectEdits(HWND parent, std::vector<HWND>& edits) {
  for (HWND child : ChildWindows(parent)) {
    if (ClassIs(child, "Edit")) {
      edits.push_back(child);
    } else {
      CollectEdits(child, edits);
    }
  }
}

}  // namespace

Geometry GeometryOf(const RECT& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

Geometry GeometryOf(HWND window) { return GeometryOf(RectInParent(window)); }

MainWindowView ViewOf(HWND mainWindow) {
  MainWindowView view;
  view.window = mainWindow;
  std::vector<HWND> others;
  for (HWND child : ChildWindows(mainWindow)) {
    if (ClassIs(child, "SysTabControl32")) {
      view.pgc = child;
    } else {
      others.push_back(child);
    }
  }
  // The labels and memos are both located relative to the page control, so without it the search
  // ends.
  if (!view.pgc) return view;
  const long pgcTop = RectInParent(view.pgc).top;
  std::vector<HWND> labels;
  std::copy_if(others.begin(), others.end(), std::back_inserter(labels),
               [&](HWND w) { return RectInParent(w).top < pgcTop; });
  std::sort(labels.begin(), labels.end(), [](HWND a, HWND b) { return RectInParent(a).top < RectInParent(b).top; });
  // Any other number leaves both null, which Problem reports, instead of picking labels by guess.
  if (labels.size() == 2) {
    view.label1 = labels[0];
    view.lblCmdLine = labels[1];
  }
  std::vector<HWND> edits;
  CollectEdits(view.pgc, edits);
  if (edits.size() == 2) {
    // Only the first edit's visibility decides, so the view must be taken while the first page is
    // active; later the two memos would be swapped.
    const bool firstShown = IsWindowVisible(edits[0]) != 0;
    view.memXML = firstShown ? edits[0] : edits[1];
    view.memDAT = firstShown ? edits[1] : edits[0];
  }
  return view;
}

std::string MainWindowView::Problem() const {
  // Tested first because a missing page control leaves the other members null as well.
  if (!pgc) return "no tab control among the main window's children";
  if (!label1 || !lblCmdLine) return "not two labels above the page control";
  if (!memXML || !memDAT) return "not two edit controls inside the page control";
  return {};
}

std::vector<std::string> PageCaptions(const MainWindowView& view) { return TabCaptions(view.pgc); }

}  // namespace e2e
