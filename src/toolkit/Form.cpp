#include "toolkit/Form.h"

#include <algorithm>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/PageControl.h"

namespace toolkit {
namespace {

constexpr int kScrollLine = 8;  // pixels per click on a scroll arrow

// Whether the control takes part in the form now: it and every control around it up to the
// form are visible and enabled.
bool IsShownAndEnabled(const TWinControl& control, const TWinControl& form) {
  for (const TWinControl* each = &control; each != nullptr && each != &form; each = each->Parent()) {
    const LONG style = GetWindowLongW(each->Handle(), GWL_STYLE);
    if ((style & WS_VISIBLE) == 0 || (style & WS_DISABLED) != 0) return false;
  }
  return true;
}

// The first page control in tab order under parent that is visible and enabled.
TPageControl* FirstPageControl(HWND parent) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
    if (auto* pages = dynamic_cast<TPageControl*>(TWinControl::FromHandle(child))) return pages;
    if (TPageControl* inner = FirstPageControl(child)) return inner;
  }
  return nullptr;
}

void SetScrollRange(HWND window, int bar, int extent, int page) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = std::max(extent - 1, 0);
  info.nPage = static_cast<UINT>(std::max(page, 0));
  SetScrollInfo(window, bar, &info, TRUE);  // hides the bar when the page holds the range
}

int ScrollPosition(HWND window, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

}  // namespace

TForm::TForm(const TFormLayout& layout) : layout_(layout) {}

TForm::~TForm() = default;

TWinControl::TCreateParams TForm::CreateParams() const {
  return {layout_.className, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, owner_};
}

void TForm::CreateWindowAndControls(HWND owner) {
  owner_ = owner;
  RegisterClassOnce(layout_.className, TClassIcon::Program);
  font_.emplace(layout_.fontName, layout_.fontHeight, layout_.designTextHeight);
  // The window keeps its designed place and outer size at every resolution.
  CreateIn(nullptr, layout_.bounds, 0, TAlign::None, layout_.caption, nullptr);
  creatingControls_ = true;  // the scroll bars once all are there
  for (const TLayoutRow& row : layout_.rows) {
    TWinControl& parent = row.parent != nullptr ? row.parent(*this) : *this;
    const TBounds bounds{font_->Scale(row.bounds.left), font_->Scale(row.bounds.top),
                         font_->Scale(row.bounds.width), font_->Scale(row.bounds.height)};
    row.control(*this).CreateIn(&parent, bounds, row.id, row.align, row.text, font_->Handle());
  }
  creatingControls_ = false;
  UpdateScrollBars();
}

void TForm::DoCreate(TApplication& application) {
  if (!OnCreate) return;
  try {
    OnCreate(*this);
  } catch (...) {
    // Shown, and creation goes on with whatever the handler did up to the error.
    application.HandleException();
  }
}

void TForm::Show(int showCommand) {
  ShowWindow(Handle(), showCommand);
  UpdateWindow(Handle());
}

bool TForm::DialogKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  const WPARAM key = msg.wParam;
  if (key != VK_TAB && key != VK_NEXT && key != VK_PRIOR) return false;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  if (GetKeyState(VK_MENU) < 0 || (key != VK_TAB && (!control || shift))) return false;
  auto* form = dynamic_cast<TForm*>(FromHandle(GetAncestor(msg.hwnd, GA_ROOT)));
  if (form == nullptr) return false;
  if (key == VK_TAB && !control) {
    form->SelectNext(GetFocus(), !shift);
    return true;
  }
  return form->SelectNextPage(GetFocus(), key == VK_TAB ? !shift : key == VK_NEXT);
}

LRESULT TForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      UpdateScrollBars();
      if (mainFormOf_ != nullptr) mainFormOf_->MainFormSized(wParam);
      return 0;
    case WM_SYSCOMMAND:
      if (mainFormOf_ != nullptr && (wParam & 0xFFF0) == SC_MINIMIZE) mainFormOf_->MainFormMinimizing();
      return DefaultProc(message, wParam, lParam);
    case WM_HSCROLL:
      Scroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(Handle(), focus)) lastFocus_ = focus;
      } else if (HIWORD(wParam) == 0) {  // not minimised
        RestoreFocus();
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_DESTROY:
      if (mainFormOf_ != nullptr) PostQuitMessage(0);
      return 0;
    default:
      return TWinControl::WindowProc(message, wParam, lParam);
  }
}

// The form knows its controls from its layout, in creation order, which is also their Z
// order (none is ever moved in it) and the tab order: asking the system for a window's
// children costs a round trip to the window server for every child under Wine. Controls not
// created yet are left out.
std::vector<HWND> TForm::ControlsOnTheForm() {
  std::vector<HWND> controls;
  for (const TLayoutRow& row : layout_.rows) {
    const HWND control = row.control(*this).Handle();
    if (row.parent == nullptr && control != nullptr) controls.push_back(control);
  }
  return controls;
}

std::vector<HWND> TForm::TabStops() {
  // Hidden and disabled controls are skipped together with everything inside them.
  std::vector<HWND> stops;
  for (const TLayoutRow& row : layout_.rows) {
    const TWinControl& control = row.control(*this);
    if (control.Handle() == nullptr || (GetWindowLongW(control.Handle(), GWL_STYLE) & WS_TABSTOP) == 0) continue;
    if (IsShownAndEnabled(control, *this)) stops.push_back(control.Handle());
  }
  return stops;
}

void TForm::ChildResized(TWinControl&) {
  if (!creatingControls_) UpdateScrollBars();
}

void TForm::UpdateScrollBars() {
  if (updatingScrollBars_ || Handle() == nullptr) return;
  updatingScrollBars_ = true;
  // The controls' extent, measured as if the content were not scrolled.
  SIZE extent{};
  for (const HWND child : ControlsOnTheForm()) {
    if ((GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) == 0) continue;
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, Handle(), reinterpret_cast<POINT*>(&rect), 2);
    extent.cx = std::max<LONG>(extent.cx, rect.right + scrolled_.x);
    extent.cy = std::max<LONG>(extent.cy, rect.bottom + scrolled_.y);
  }
  // A bar that appears narrows the client area for the other one: settle in a few rounds.
  for (int round = 0; round < 3; ++round) {
    RECT before;
    GetClientRect(Handle(), &before);
    SetScrollRange(Handle(), SB_HORZ, extent.cx, before.right);
    SetScrollRange(Handle(), SB_VERT, extent.cy, before.bottom);
    RECT after;
    GetClientRect(Handle(), &after);
    if (EqualRect(&before, &after)) break;
  }
  // The system pulls back positions that no longer fit; the content follows.
  ScrollTo({ScrollPosition(Handle(), SB_HORZ), ScrollPosition(Handle(), SB_VERT)});
  updatingScrollBars_ = false;
}

void TForm::Scroll(int bar, int request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(Handle(), bar, &info)) return;
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP: position -= kScrollLine; break;
    case SB_LINEDOWN: position += kScrollLine; break;
    case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
  }
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(Handle(), bar, &info, TRUE);
  position = ScrollPosition(Handle(), bar);  // clamped by the system
  ScrollTo(bar == SB_HORZ ? POINT{position, scrolled_.y} : POINT{scrolled_.x, position});
}

void TForm::ScrollTo(POINT target) {
  const int dx = scrolled_.x - target.x;
  const int dy = scrolled_.y - target.y;
  if (dx == 0 && dy == 0) return;
  // The controls move themselves (the system's scrolling skips hidden and minimised windows).
  const std::vector<HWND> controls = ControlsOnTheForm();
  HDWP moves = BeginDeferWindowPos(static_cast<int>(controls.size()));
  for (const HWND child : controls) {
    if (moves == nullptr) break;
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, Handle(), reinterpret_cast<POINT*>(&rect), 2);
    moves = DeferWindowPos(moves, child, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (moves != nullptr) EndDeferWindowPos(moves);
  InvalidateRect(Handle(), nullptr, TRUE);
  scrolled_ = target;
}

void TForm::SelectNext(HWND from, bool forward) {
  const std::vector<HWND> stops = TabStops();
  if (stops.empty()) return;
  const size_t count = stops.size();
  // The stop that holds the focus: the focused window itself, else the innermost stop around it.
  std::optional<size_t> current;
  for (size_t i = 0; i < count; ++i) {
    if (stops[i] == from) {
      current = i;
      break;
    }
    if (from != nullptr && IsChild(stops[i], from)) current = i;
  }
  size_t next = forward ? 0 : count - 1;
  if (current) next = forward ? (*current + 1) % count : (*current + count - 1) % count;
  SetFocus(stops[next]);
}

// The page control that holds the focus or contains it, else the form's first one.
bool TForm::SelectNextPage(HWND from, bool forward) {
  TPageControl* pages = nullptr;
  if (from != nullptr && IsChild(Handle(), from)) {
    for (HWND window = from; window != Handle() && pages == nullptr; window = GetParent(window)) {
      pages = dynamic_cast<TPageControl*>(FromHandle(window));
    }
  }
  if (pages == nullptr) pages = FirstPageControl(Handle());
  if (pages == nullptr) return false;
  pages->SelectNextPage(forward);
  return true;
}

void TForm::RestoreFocus() {
  if (lastFocus_ != nullptr && IsChild(Handle(), lastFocus_) && IsWindowVisible(lastFocus_) &&
      IsWindowEnabled(lastFocus_)) {
    SetFocus(lastFocus_);
  } else {
    SelectNext(nullptr, true);  // the first control in the tab order
  }
}

}  // namespace toolkit
