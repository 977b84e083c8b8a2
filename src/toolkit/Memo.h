// TMemo: a multi-line edit control that wraps its lines at its width, with a vertical scroll
// bar and a sunken border; Return inserts a line break, Tab moves the focus on. It takes
// texts of any length.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/WinControl.h"

namespace toolkit {

class TMemo : public TWinControl {
 public:
  // Replaces the whole text with ansi (8-bit, ANSI code page). Throws rtl::Exception("Text
  // exceeds memo capacity") when the control cannot hold it, the previous text kept.
  void SetText(std::string_view ansi) override;

  // Replaces the whole text with the file's: its bytes up to the first zero byte as 8-bit
  // text, every CR LF, lone CR and lone LF one line break; nothing after that byte is read.
  // Throws rtl::Exception("Cannot open file " + path) when the file cannot be read, or the
  // capacity error of SetText, also as soon as the text grows past what the control takes
  // or memory runs out; the previous text stays in every case.
  void LoadFromFile(std::u16string_view path);

 protected:
  TCreateParams CreateParams() const override;
  void CreateWnd() override;

 private:
  void ReplaceText(std::string&& ansi);
};

}  // namespace toolkit
