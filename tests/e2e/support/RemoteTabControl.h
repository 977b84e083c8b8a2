// Tab captions and tab rectangles of another process's tab control. TCM_GETITEM and
// TCM_GETITEMRECT take pointers, so their structures live in the target's memory.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

std::vector<std::string> TabCaptions(HWND tabControl);

// The tab's rectangle in the tab control's client coordinates.
RECT TabItemRect(HWND tabControl, int index);

// The page area (TCM_ADJUSTRECT of the client area) in the tab control's client coordinates.
RECT PageArea(HWND tabControl);

int SelectedTab(HWND tabControl);

}  // namespace e2e
