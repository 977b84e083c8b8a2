// TLabel: a static text that sizes itself to its caption, on one line per line break, with
// "&" marking the keyboard accelerator ("&&" shows one "&").
#pragma once

#include <string_view>

#include "toolkit/WinControl.h"

namespace toolkit {

class TLabel : public TWinControl {
 public:
  // The caption is 8-bit text in the ANSI code page; the label takes the caption's size.
  void SetCaption(std::string_view ansi);

  // Created at its caption's size; bounds gives only its place.
  void CreateIn(TWinControl* parent, const TBounds& bounds, int id, TAlign align, std::string_view text,
                HFONT font) override;

 protected:
  TCreateParams CreateParams() const override;

 private:
  void AdjustSize();
};

}  // namespace toolkit
