// TWinControl: the base of every control, bound to one window of the system.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace toolkit {

// A rectangle as position and size, in the parent's client coordinates.
struct TBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  friend bool operator==(const TBounds&, const TBounds&) = default;
};

// Client: the control fills its parent's client area and follows it.
enum class TAlign { None, Client };

class TWinControl {
 public:
  TWinControl() = default;
  virtual ~TWinControl();
  TWinControl(const TWinControl&) = delete;
  TWinControl& operator=(const TWinControl&) = delete;

  HWND Handle() const noexcept { return handle_; }
  TWinControl* Parent() const noexcept { return parent_; }
  TAlign Align() const noexcept { return align_; }

  // Creates the window, a child of parent (or a top-level window, owned by the owner of its
  // create parameters, when parent is null), with its control ID, font and initial text (8-bit,
  // ANSI code page).
  virtual void CreateIn(TWinControl* parent, const TBounds& bounds, int id, TAlign align,
                        std::string_view text, HFONT font);

  TBounds Bounds() const;
  void SetBounds(const TBounds& bounds);

  // The window text, converted from 8-bit text by the ANSI code page.
  virtual void SetText(std::string_view ansi);
  std::u16string Text() const;

  // The object behind a window of this toolkit, or null for any other window.
  static TWinControl* FromHandle(HWND window) noexcept;

  // A child changed its own size (labels sizing to their text).
  virtual void ChildResized(TWinControl& child);

 protected:
  struct TCreateParams {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
    HWND owner = nullptr;  // of a top-level window
  };
  virtual TCreateParams CreateParams() const = 0;

  // What CreateIn does, with the initial text in UTF-16 as it stands.
  void CreateWithCaption(TWinControl* parent, const TBounds& bounds, int id, TAlign align,
                         const std::u16string& caption, HFONT font);

  // Called after the control's window has been created, before it is used.
  virtual void CreateWnd() {}
  // A notification (WM_NOTIFY) that this control sent to its parent.
  virtual LRESULT Notify(const NMHDR& header);

  // Messages of windows whose class this toolkit registers (forms, tab sheets).
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

  // Registers a window class of this toolkit once, with the program's icon (MAINICON) or
  // none; its windows are bound to their objects on WM_NCCREATE and their messages reach
  // WindowProc with every C++ exception caught.
  enum class TClassIcon { None, Program };
  static void RegisterClassOnce(const wchar_t* className, TClassIcon icon);

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND handle_ = nullptr;
  TWinControl* parent_ = nullptr;
  TAlign align_ = TAlign::None;
  HFONT font_ = nullptr;  // of windows whose class this toolkit registers
};

}  // namespace toolkit
