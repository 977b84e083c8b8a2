#include "toolkit/MessageBox.h"

#include "toolkit/WideText.h"

namespace toolkit {

int ShowMessageBox(const std::u16string& text, const std::u16string& caption, UINT type) {
  // Without an owner the system centres the box on the screen.
  return MessageBoxW(nullptr, WidePtr(text), WidePtr(caption), type | MB_TASKMODAL);
}

void MessageDlgError(std::string_view text) { ShowMessageBox(ToWide(text), u"Error", MB_OK | MB_ICONERROR); }

}  // namespace toolkit
