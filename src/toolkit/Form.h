// TForm: a top-level window built from a layout. Its controls hold to its top-left corner;
// when the client area is smaller than their extent the form shows scroll bars of its own.
// Tab and Shift+Tab move the focus through the visible controls that are tab stops; Ctrl+Tab,
// Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp show the next or previous page of a page
// control, wherever the focus is in the form.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "toolkit/FormFont.h"
#include "toolkit/Layout.h"
#include "toolkit/WinControl.h"

namespace toolkit {

class TApplication;

class TForm : public TWinControl {
 public:
  using TNotifyEvent = std::function<void(TForm& sender)>;

  explicit TForm(const TFormLayout& layout);
  ~TForm() override;

  // Runs once, after the window and its controls have been built, before the form is shown.
  TNotifyEvent OnCreate;

  void Show(int showCommand);

  // Keyboard navigation for the message loop: true when msg was a key press for a form of
  // this toolkit that moved the focus (Tab) or changed the page (the page keys).
  static bool DialogKey(const MSG& msg);

  void ChildResized(TWinControl& child) override;

 protected:
  TCreateParams CreateParams() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class TApplication;
  // owner: the window that owns the form's window (the application's), or null.
  void CreateWindowAndControls(HWND owner);
  void DoCreate(TApplication& application);

  // The windows of the controls that lie on the form itself, in creation order.
  std::vector<HWND> ControlsOnTheForm();
  // The windows that take the focus by Tab, in tab order.
  std::vector<HWND> TabStops();
  void UpdateScrollBars();
  void Scroll(int bar, int request);
  void ScrollTo(POINT target);
  void SelectNext(HWND from, bool forward);
  bool SelectNextPage(HWND from, bool forward);
  void RestoreFocus();

  const TFormLayout& layout_;
  std::optional<TFormFont> font_;
  POINT scrolled_{};  // how far the content is scrolled, in pixels
  bool updatingScrollBars_ = false;
  bool creatingControls_ = false;
  HWND lastFocus_ = nullptr;
  HWND owner_ = nullptr;
  TApplication* mainFormOf_ = nullptr;  // the application whose main form this is
};

}  // namespace toolkit
