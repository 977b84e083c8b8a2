// The one font of a form, made for the screen's resolution, and the factor by which the
// form's layout follows it.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace toolkit {

class TFormFont {
 public:
  // designHeight: character height in pixels at 96 pixels per inch; designTextHeight: the
  // font's text height that the layout was designed for.
  TFormFont(const wchar_t* name, int designHeight, int designTextHeight);

  HFONT Handle() const noexcept { return font_.get(); }
  // A designed position or size on this screen: unchanged at 96 pixels per inch, otherwise
  // scaled by the font's text height over the designed one.
  int Scale(int designPixels) const noexcept;

 private:
  struct Deleter {
    void operator()(HFONT font) const noexcept { DeleteObject(font); }
  };
  std::unique_ptr<std::remove_pointer_t<HFONT>, Deleter> font_;
  int multiplier_ = 1;
  int divisor_ = 1;
};

}  // namespace toolkit
