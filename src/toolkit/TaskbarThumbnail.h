// TTaskbarThumbnail: the picture that the taskbar and the window switcher show for a window
// that has nothing to show itself (the application window has no size): a scaled copy of the
// main form, handed to the desktop window manager when it asks for one. dwmapi.dll is loaded
// at run time, when the thumbnail is attached, since a system without a desktop window manager
// lacks it; then nothing is done.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <type_traits>

namespace toolkit {

// A 32-bit top-down bitmap whose pixels (0xAARRGGBB) are at hand.
struct TPicture {
  struct Deleter {
    void operator()(HBITMAP bitmap) const noexcept { DeleteObject(bitmap); }
  };
  std::unique_ptr<std::remove_pointer_t<HBITMAP>, Deleter> bitmap;
  SIZE size{};
  uint32_t* pixels = nullptr;  // size.cx * size.cy of them, owned by bitmap
};

// The window as it draws itself, frame included, fully opaque; empty when it cannot be drawn
// (it has no size, or the system cannot print it).
TPicture PictureOf(HWND window);

// The picture scaled down to fit into maxSize with its proportions kept (never enlarged),
// fully opaque.
TPicture ScaledToFit(const TPicture& picture, SIZE maxSize);

class TTaskbarThumbnail {
 public:
  TTaskbarThumbnail();
  ~TTaskbarThumbnail();
  TTaskbarThumbnail(const TTaskbarThumbnail&) = delete;
  TTaskbarThumbnail& operator=(const TTaskbarThumbnail&) = delete;

  // Tells the window manager that host's thumbnail comes from here, and that hovering it shows
  // no peek: in place of host there is nothing to see. Until then the window manager asks for
  // nothing, and the other calls do nothing.
  void Attach(HWND host);

  // Answers WM_DWMSENDICONICTHUMBNAIL for host: source's picture within maxSize; while source
  // is minimised, the picture kept by KeepPictureOf.
  void Provide(HWND host, HWND source, SIZE maxSize);

  // Keeps source's picture as it is now, for the time that it is minimised.
  void KeepPictureOf(HWND source);

  // Source may look different now: the window manager asks again when it next needs it.
  void Invalidate(HWND host);

 private:
  struct Dwm;
  std::unique_ptr<Dwm> dwm_;  // null when the system has no desktop window manager
  TPicture kept_;
};

}  // namespace toolkit
