// TApplicationWindow: the application's own top-level window. It has no size in any state and
// stands off the screen, from its first box on at the centre of the screen's work area (off
// the screen again while minimised), so it is never seen; it carries the application title
// and the program's icon and owns the main form and the application's message boxes. Being
// the process's one visible window without an owner, it is the program's one taskbar entry
// (owned windows get none). What the taskbar and the window switcher do to it reaches the
// main form: activation is passed on, minimising and restoring follow each other both ways,
// closing it closes the main form, and its thumbnail is a picture of the main form, offered
// from the moment the taskbar has made the entry: nothing of it is needed before, and none of
// its cost falls into the program's start.
#pragma once

#include <string>

#include "toolkit/TaskbarThumbnail.h"
#include "toolkit/WinControl.h"

namespace toolkit {

class TApplicationWindow : public TWinControl {
 public:
  // Creates the window with the title and shows it without activating it. Throws
  // rtl::Exception when the window cannot be created.
  void Create(const std::u16string& title);

  void SetMainForm(TWinControl& form) { mainForm_ = &form; }

  // Moves the window to the centre of the primary screen's work area, unless it is minimised.
  // A box that it owns is then centred there on every system: some centre a box on the
  // screen, some on its owner, some on the screen nearest to its owner.
  void StandAtWorkAreaCentre();

  // The main form was minimised, maximised or restored (the size type of its WM_SIZE).
  void MainFormSized(WPARAM sizeType);
  // The main form is about to be minimised.
  void MainFormMinimizing();
  // The main form may look different now.
  void MainFormChanged();

 protected:
  TCreateParams CreateParams() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The main form's window while it is on the screen (minimised included), else null.
  HWND ShownMainForm() const;

  TWinControl* mainForm_ = nullptr;
  TTaskbarThumbnail thumbnail_;
  UINT taskbarButtonCreated_ = 0;  // what the taskbar sends once it has made the entry
};

}  // namespace toolkit
