// TApplication: the application object. It creates the forms, runs the message loop and
// shows the errors that reach it in the standard exception box. Its own window carries the
// application title, owns the forms and the message boxes, and is the program's one taskbar
// entry.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/ApplicationWindow.h"
#include "toolkit/Form.h"

namespace toolkit {

class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The platform's start-up work: the user's locale into the format settings, the common
  // controls, and a last-resort handler for errors that nothing else catches (it reports
  // them and ends the process with exit status 1).
  void Initialize();

  // Allocates a form and assigns reference to it, then builds its window (owned by the
  // application's window) and controls from the form's layout and runs its creation handler
  // (an error escaping the handler is shown in the exception box, and creation goes on). The
  // first form created becomes the main form. An error in building the window passes to the
  // caller.
  template <class Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>();
    reference = form.get();
    Form& created = *form;
    forms_.push_back(std::move(form));
    created.CreateWindowAndControls(Handle());
    created.DoCreate(*this);
    if (mainForm_ == nullptr) SetMainForm(created);
  }

  // Shows the main form as the starting process asked (maximised, minimised without
  // activation, otherwise normal) and processes messages until the main form is closed.
  void Run();

  TForm* MainForm() const noexcept { return mainForm_; }

  // The application's window, created and shown (without activation, at no size, off the
  // screen) on first use; null when it cannot be created.
  HWND Handle();
  // The application's window as the owner of a message box: moved to the centre of the
  // screen's work area first, so that the box stands there.
  HWND BoxOwner();

  // The executable's file name without folder, cut at its first ".", lowered after the first
  // character.
  const std::u16string& Title();

  // The standard exception box, owned by the application's window: caption the title, stop
  // icon, OK; the message (8-bit, ANSI code page) with a "." appended by the exception-box
  // rule.
  void ShowException(std::string_view message);
  // Shows the exception being handled in the exception box. Call only inside a catch block.
  void HandleException() noexcept;

 private:
  friend class TForm;
  void SetMainForm(TForm& form);
  // What the main form tells its application.
  void MainFormSized(WPARAM sizeType);
  void MainFormMinimizing();

  std::unique_ptr<TApplicationWindow> window_;  // declared before the forms, which it outlives
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  std::u16string title_;
  bool titleKnown_ = false;
};

// The program's application object.
extern TApplication Application;

// The show request of the starting process, as the command that Run passes to ShowWindow.
int StartupShowCommand();

}  // namespace toolkit
