// The form's font names its quality (the system's font smoothing) instead of leaving it to the
// system: it must draw exactly as the same font of the default quality does, at the form's
// size and at one where smoothing shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <ostream>
#include <vector>

#include "toolkit/FormFont.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 40;

// The pixels of a line of text drawn in font on a window of its own, as the screen's context
// draws it (the one that smooths text).
std::vector<COLORREF> Drawn(HFONT font) {
  const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                      kWidth, kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  std::vector<COLORREF> pixels;
  const HDC dc = GetDC(window);
  const RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const HGDIOBJ previous = SelectObject(dc, font);
  const wchar_t text[] = L"Command Line Parameters: week 12 & 4, Quenlith";
  TextOutW(dc, 2, 2, text, static_cast<int>(wcslen(text)));
  SelectObject(dc, previous);
  GdiFlush();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(window, dc);
  DestroyWindow(window);
  return pixels;
}

struct SizeRow {
  const char* name;
  int height;  // character height in pixels at 96 pixels per inch
  friend void PrintTo(const SizeRow& row, std::ostream* out) { *out << row.name; }
};

class FormFontDrawing : public testing::TestWithParam<SizeRow> {};

TEST_P(FormFontDrawing, IsThatOfTheDefaultQuality) {
  const toolkit::TFormFont font(L"MS Sans Serif", GetParam().height, 13);
  LOGFONTW same{};
  ASSERT_TRUE(GetObjectW(font.Handle(), sizeof same, &same));
  same.lfQuality = DEFAULT_QUALITY;
  const HFONT reference = CreateFontIndirectW(&same);
  ASSERT_NE(reference, nullptr);
  const std::vector<COLORREF> drawn = Drawn(font.Handle());
  EXPECT_NE(std::count(drawn.begin(), drawn.end(), RGB(255, 255, 255)), static_cast<long>(drawn.size()))
      << "the text was drawn";
  EXPECT_EQ(drawn, Drawn(reference));
  DeleteObject(reference);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FormFontDrawing,
                         testing::Values(SizeRow{"TheFormsSize", 11}, SizeRow{"WhereSmoothingShows", 24}),
                         [](const testing::TestParamInfo<SizeRow>& info) { return info.param.name; });

}  // namespace
