/*
 * Draws a window into a 32-bit bitmap, shrinks it to the size asked for and hands it to the
 * desktop window manager as another window's thumbnail. Attach loads the entry points and switches
 * the thumbnails on; as long as it has not succeeded, dwm_ stays null and the other calls return
 * at once. Provide prefers a fresh picture of the source and falls back on the one that
 * KeepPictureOf stored earlier. Failures along the way travel as empty pictures, not as
 * exceptions.
 */
#include "toolkit/TaskbarThumbnail.h"

#include <dwmapi.h>

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

// A memory device context with one bitmap selected into it for its lifetime.
class TBitmapDc {
 public:
  explicit TBitmapDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
    if (dc_ != nullptr) previous_ = SelectObject(dc_, bitmap);
  }
  ~TBitmapDc() {
    if (dc_ == nullptr) return;
    // Puts the first bitmap back so that ours is free again: GDI does not delete a bitmap that is
    // still selected into a device context. In the functions below the context is declared after
    // the picture it draws on, so it goes first on an early return.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  TBitmapDc(const TBitmapDc&) = delete;
  TBitmapDc& operator=(const TBitmapDc&) = delete;

  HDC Handle() const noexcept { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

// Gives an empty picture for a size without area or when the bitmap cannot be created, so callers
// test bitmap alone. The negative height makes the rows run from the top down. At 32 bits a pixel
// the rows need no padding, which lets MakeOpaque treat the pixels as one run of cx * cy values.
TPicture NewPicture(SIZE size) {
  TPicture picture;
  if (size.cx <= 0 || size.cy <= 0) return picture;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  picture.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!picture.bitmap) return picture;
  picture.size = size;
  picture.pixels = static_cast<uint32_t*>(bits);
  return picture;
}

// GDI leaves the alpha byte at 0, which the window manager takes as transparent.
void MakeOpaque(TPicture& picture) {
  GdiFlush();  // GDI may still be drawing into the pixels
  const size_t count = static_cast<size_t>(picture.size.cx) * static_cast<size_t>(picture.size.cy);
  // Only the top byte changes: 0x00336699 becomes 0xFF336699.
  for (size_t i = 0; i < count; ++i) picture.pixels[i] |= 0xFF000000u;
}

// The entry points of dwmapi.dll that the thumbnail needs, cast from their untyped addresses.
template <class Function>
Function EntryPoint(HMODULE module, const char* name) {
  // A name that the library lacks comes back as null and stays null through the casts; Attach
  // tests for that.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

// The function pointers are valid only while the library is loaded, so they live in one object
// with the module handle, and the library is released together with them.
struct TTaskbarThumbnail::Dwm {
  struct Deleter {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
  };
  std::unique_ptr<std::remove_pointer_t<HMODULE>, Deleter> module;
  decltype(&DwmSetWindowAttribute) setWindowAttribute = nullptr;
  decltype(&DwmSetIconicThumbnail) setIconicThumbnail = nullptr;
  decltype(&DwmInvalidateIconicBitmaps) invalidateIconicBitmaps = nullptr;
};

TPicture PictureOf(HWND window) {
  RECT outer{};
  GetWindowRect(window, &outer);
  TPicture picture = NewPicture({outer.right - outer.left, outer.bottom - outer.top});
  if (!picture.bitmap) return picture;
  const TBitmapDc dc(picture.bitmap.get());
  if (dc.Handle() == nullptr || !PrintWindow(window, dc.Handle(), 0)) return {};
  MakeOpaque(picture);
  return picture;
}

TPicture ScaledToFit(const TPicture& picture, SIZE maxSize) {
  if (!picture.bitmap || maxSize.cx <= 0 || maxSize.cy <= 0) return {};
  // The tighter side decides: 1000 x 600 into 200 x 200 gives min(1, 0.2, 0.33) = 0.2, hence 200 x
  // 120. The 1.0 prevents enlarging.
  const double scale = std::min({1.0, static_cast<double>(maxSize.cx) / picture.size.cx,
                                 static_cast<double>(maxSize.cy) / picture.size.cy});
  // A very flat picture would round to nothing: 2000 x 4 into 100 x 100 has the scale 0.05 and a
  // height of 0.2, which is raised to 1 so that a bitmap can still be made.
  const SIZE size{std::max(1L, std::lround(picture.size.cx * scale)),
                  std::max(1L, std::lround(picture.size.cy * scale))};
  TPicture scaled = NewPicture(size);
  if (!scaled.bitmap) return scaled;
  {
    const TBitmapDc from(picture.bitmap.get());
    const TBitmapDc to(scaled.bitmap.get());
    if (from.Handle() == nullptr || to.Handle() == nullptr) return {};
    // Halftone stretching averages the source pixels instead of dropping rows and columns; GDI
    // wants the brush origin set again after this mode is chosen.
    SetStretchBltMode(to.Handle(), HALFTONE);
    SetBrushOrgEx(to.Handle(), 0, 0, nullptr);
    StretchBlt(to.Handle(), 0, 0, size.cx, size.cy, from.Handle(), 0, 0, picture.size.cx, picture.size.cy, SRCCOPY);
  }
  MakeOpaque(scaled);
  return scaled;
}

// Constructor and destructor are defined here because the unique_ptr to Dwm needs the complete
// type, which the header only declares.
TTaskbarThumbnail::TTaskbarThumbnail() = default;

TTaskbarThumbnail::~TTaskbarThumbnail() = default;

void TTaskbarThumbnail::Attach(HWND host) {
  // A second call changes nothing, even for a different host.
  if (dwm_) return;
  // Only the system's own copy: a dwmapi.dll beside the program is never loaded.
  const HMODULE module = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return;
  auto dwm = std::make_unique<Dwm>();
  dwm->module.reset(module);
  dwm->setWindowAttribute = EntryPoint<decltype(&DwmSetWindowAttribute)>(module, "DwmSetWindowAttribute");
  dwm->setIconicThumbnail = EntryPoint<decltype(&DwmSetIconicThumbnail)>(module, "DwmSetIconicThumbnail");
  dwm->invalidateIconicBitmaps =
      EntryPoint<decltype(&DwmInvalidateIconicBitmaps)>(module, "DwmInvalidateIconicBitmaps");
  // Before Windows 7 there are no iconic thumbnails.
  if (dwm->setWindowAttribute == nullptr || dwm->setIconicThumbnail == nullptr ||
      dwm->invalidateIconicBitmaps == nullptr) {
    // The local object unloads the library on the way out, and dwm_ stays null.
    return;
  }
  dwm_ = std::move(dwm);
  const BOOL on = TRUE;
  // The first two attributes belong together: the host supplies its own bitmap, and that bitmap is
  // used even while the host is not minimised.
  dwm_->setWindowAttribute(host, DWMWA_FORCE_ICONIC_REPRESENTATION, &on, sizeof on);
  dwm_->setWindowAttribute(host, DWMWA_HAS_ICONIC_BITMAP, &on, sizeof on);
  dwm_->setWindowAttribute(host, DWMWA_DISALLOW_PEEK, &on, sizeof on);
}

void TTaskbarThumbnail::Provide(HWND host, HWND source, SIZE maxSize) {
  if (!dwm_) return;
  TPicture live;
  // A null, hidden or minimised source is not drawn. In these cases, and when drawing fails, the
  // kept picture stands in; if there is none either, the empty picture passes through ScaledToFit
  // and nothing is sent.
  if (source != nullptr && IsWindowVisible(source) && !IsIconic(source)) live = PictureOf(source);
  const TPicture& picture = live.bitmap ? live : kept_;
  const TPicture scaled = ScaledToFit(picture, maxSize);
  // Without a picture the window manager shows the icon.
  if (scaled.bitmap) dwm_->setIconicThumbnail(host, scaled.bitmap.get(), 0);
}

void TTaskbarThumbnail::KeepPictureOf(HWND source) {
  if (!dwm_) return;
  // A failed attempt leaves the earlier picture in place; a successful one frees it through the
  // move.
  if (TPicture picture = PictureOf(source); picture.bitmap) kept_ = std::move(picture);
}

void TTaskbarThumbnail::Invalidate(HWND host) {
  if (dwm_) dwm_->invalidateIconicBitmaps(host);
}

}  // namespace toolkit
