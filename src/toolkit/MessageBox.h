// The system's message boxes as the program shows them.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace toolkit {

// A modal system message box owned by owner (or by none), that disables the thread's windows
// while it is up; returns the button that closed it.
int ShowMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type);

// The error box, owned by the application's window: modal, centred on the screen, caption
// "Error", the error icon and one "OK" button, which is both the default and the cancel
// button (Enter and Escape close the box). text is 8-bit text in the ANSI code page.
void MessageDlgError(std::string_view text);

}  // namespace toolkit
