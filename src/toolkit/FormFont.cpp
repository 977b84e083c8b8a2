#include "toolkit/FormFont.h"

#include <cwchar>

#include "rtl/Exception.h"

namespace toolkit {
namespace {

constexpr int kDesignPixelsPerInch = 96;

class ScreenDC {
 public:
  ScreenDC() : dc_(GetDC(nullptr)) {}
  ~ScreenDC() { ReleaseDC(nullptr, dc_); }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace

TFormFont::TFormFont(const wchar_t* name, int designHeight, int designTextHeight) {
  const ScreenDC screen;
  const int pixelsPerInch = GetDeviceCaps(screen.get(), LOGPIXELSY);

  LOGFONTW logFont{};
  logFont.lfHeight = -MulDiv(designHeight, pixelsPerInch, kDesignPixelsPerInch);
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
  logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logFont.lfQuality = DEFAULT_QUALITY;
  logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  wcsncpy(logFont.lfFaceName, name, LF_FACESIZE - 1);
  font_.reset(CreateFontIndirectW(&logFont));
  if (!font_) throw rtl::Exception("Cannot create the window's font");

  if (pixelsPerInch != kDesignPixelsPerInch) {
    const HGDIOBJ previous = SelectObject(screen.get(), font_.get());
    SIZE extent{};
    GetTextExtentPoint32W(screen.get(), L"0", 1, &extent);
    SelectObject(screen.get(), previous);
    if (extent.cy > 0) {
      multiplier_ = extent.cy;
      divisor_ = designTextHeight;
    }
  }
}

int TFormFont::Scale(int designPixels) const noexcept { return MulDiv(designPixels, multiplier_, divisor_); }

}  // namespace toolkit
