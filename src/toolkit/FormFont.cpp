#include "toolkit/FormFont.h"

#include <cwchar>

#include "rtl/Exception.h"
#include "toolkit/MeasuringContext.h"

namespace toolkit {
namespace {

constexpr int kDesignPixelsPerInch = 96;

// The quality that the system gives a font that asks for none, asked for by name: the font is
// drawn the same. Under Wine a font of the default quality asks the X server's resource
// database for its smoothing at every selection into a display context, which reads the
// resource files anew each time when there are none; a font of a named quality does not (a
// memo lays out a text, which selects its font for every line, about 1.1 times as fast).
BYTE SystemSmoothingQuality() {
  BOOL smoothing = FALSE;
  UINT type = 0;
  if (!SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &smoothing, 0)) return DEFAULT_QUALITY;
  if (!smoothing) return NONANTIALIASED_QUALITY;
  if (!SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0)) return DEFAULT_QUALITY;
  return type == FE_FONTSMOOTHINGCLEARTYPE ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY;
}

}  // namespace

TFormFont::TFormFont(const wchar_t* name, int designHeight, int designTextHeight) {
  const HDC screen = MeasuringContext();
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);

  LOGFONTW logFont{};
  logFont.lfHeight = -MulDiv(designHeight, pixelsPerInch, kDesignPixelsPerInch);
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
  logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logFont.lfQuality = SystemSmoothingQuality();
  logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  wcsncpy(logFont.lfFaceName, name, LF_FACESIZE - 1);
  font_.reset(CreateFontIndirectW(&logFont));
  if (!font_) throw rtl::Exception("Cannot create the window's font");

  if (pixelsPerInch != kDesignPixelsPerInch) {
    const HGDIOBJ previous = SelectObject(screen, font_.get());
    SIZE extent{};
    GetTextExtentPoint32W(screen, L"0", 1, &extent);
    SelectObject(screen, previous);
    if (extent.cy > 0) {
      multiplier_ = extent.cy;
      divisor_ = designTextHeight;
    }
  }
}

int TFormFont::Scale(int designPixels) const noexcept { return MulDiv(designPixels, multiplier_, divisor_); }

}  // namespace toolkit
