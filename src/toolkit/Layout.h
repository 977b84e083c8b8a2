// A form's layout: the window itself and one row per control, in creation order (which is
// also the tab order). Sizes are pixels at 96 pixels per inch.
#pragma once

#include <span>

#include "toolkit/WinControl.h"

namespace toolkit {

class TForm;

// One control: where its object lives in the form, its parent (null: the form itself), its
// control ID, its place, its initial text (8-bit, ANSI code page) and its alignment. A page
// of a page control takes the page area instead of its bounds; an aligned control fills its
// parent.
struct TLayoutRow {
  TWinControl& (*control)(TForm& form);
  TWinControl& (*parent)(TForm& form);
  int id;
  TBounds bounds;
  const char* text;
  TAlign align;
};

struct TFormLayout {
  const wchar_t* className;  // the form's window class, registered on first use
  const char* caption;
  TBounds bounds;            // on the screen, outer size
  const wchar_t* fontName;
  int fontHeight;            // character height in pixels at 96 pixels per inch
  int designTextHeight;      // text height of that font the positions were designed for
  std::span<const TLayoutRow> rows;
};

namespace layout_detail {
template <class Member>
struct MemberOf;
template <class Owner, class Type>
struct MemberOf<Type Owner::*> {
  using owner = Owner;
};
}  // namespace layout_detail

// A row's reference to a control member of the form class: Control<&TFormX::edtName>.
template <auto member>
TWinControl& Control(TForm& form) {
  using Owner = typename layout_detail::MemberOf<decltype(member)>::owner;
  return static_cast<Owner&>(form).*member;
}

}  // namespace toolkit
