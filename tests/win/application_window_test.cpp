// The application's own window as the system sees it, and the picture of the main form that
// it hands the taskbar in place of its own (it has no size, so its own picture is empty).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/MessagePump.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/TaskbarThumbnail.h"

namespace {

class LabelForm : public toolkit::TForm {
 public:
  LabelForm();
  toolkit::TLabel label;
};

constexpr toolkit::TLayoutRow kRows[] = {
    {toolkit::Control<&LabelForm::label>, nullptr, 1, {16, 16, 100, 13}, "Some text", toolkit::TAlign::None},
};
constexpr toolkit::TFormLayout kLayout = {
    L"TLabelForm", "Label", {100, 100, 400, 300}, L"MS Sans Serif", 11, 13, kRows,
};

LabelForm::LabelForm() : TForm(kLayout) {}

std::u16string WindowText(HWND window) {
  wchar_t buffer[256] = {};
  GetWindowTextW(window, buffer, 256);
  return reinterpret_cast<const char16_t*>(buffer);
}

// The form shown and painted, without taking the foreground.
void ShowPainted(HWND window) {
  ShowWindow(window, SW_SHOWNOACTIVATE);
  win_test::PumpUntil([&] { return !GetUpdateRect(window, nullptr, FALSE); });
}

class ApplicationWindow : public testing::Test {
 protected:
  void SetUp() override { application_.CreateForm(form_); }

  toolkit::TApplication application_;
  LabelForm* form_ = nullptr;
};

TEST_F(ApplicationWindow, IsTheUnseenUnownedOwnerOfTheFormsWithTheTitle) {
  const HWND window = application_.Handle();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(application_.Handle(), window) << "one window for the whole run";
  EXPECT_EQ(WindowText(window), u"win_tests");
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(GetWindow(form_->Handle(), GW_OWNER), window);

  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_TRUE(IsRectEmpty(&rect));
  EXPECT_LT(rect.right, GetSystemMetrics(SM_XVIRTUALSCREEN)) << "off the screen until it owns a box";
  EXPECT_LT(rect.bottom, GetSystemMetrics(SM_YVIRTUALSCREEN));
}

// As the owner of a box it stands at the centre of the work area, where a box centred on its
// owner stands too; still of no size.
TEST_F(ApplicationWindow, AsABoxOwnerStandsAtTheWorkAreaCentre) {
  const HWND window = application_.BoxOwner();
  ASSERT_EQ(window, application_.Handle());
  RECT rect{};
  GetWindowRect(window, &rect);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(IsRectEmpty(&rect));
  EXPECT_EQ(rect.left, (work.left + work.right) / 2);
  EXPECT_EQ(rect.top, (work.top + work.bottom) / 2);
}

// The program's icon (MAINICON) in the title bar and on the taskbar entry, at both sizes.
TEST_F(ApplicationWindow, AndTheFormShowTheProgramIcon) {
  const auto large = reinterpret_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 0, 0,
                                                        LR_DEFAULTSIZE | LR_SHARED));
  ASSERT_NE(large, nullptr);
  for (const HWND window : {application_.Handle(), form_->Handle()}) {
    EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)), large);
    const auto small = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
    ASSERT_NE(small, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(small, &info));
    BITMAP mask{};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    EXPECT_EQ(mask.bmWidth, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(mask.bmHeight, GetSystemMetrics(SM_CYSMICON) * (info.hbmColor != nullptr ? 1 : 2));
  }
}

TEST_F(ApplicationWindow, HasNoPictureOfItsOwn) {
  EXPECT_FALSE(toolkit::PictureOf(application_.Handle()).bitmap);
}

TEST_F(ApplicationWindow, PictureOfTheFormIsItsWholeWindowOpaque) {
  ShowPainted(form_->Handle());
  const toolkit::TPicture picture = toolkit::PictureOf(form_->Handle());
  ASSERT_TRUE(picture.bitmap);
  RECT outer{};
  GetWindowRect(form_->Handle(), &outer);
  EXPECT_EQ(picture.size.cx, outer.right - outer.left);
  EXPECT_EQ(picture.size.cy, outer.bottom - outer.top);
  const uint32_t* begin = picture.pixels;
  const uint32_t* end = begin + picture.size.cx * picture.size.cy;
  EXPECT_TRUE(std::all_of(begin, end, [](uint32_t pixel) { return (pixel >> 24) == 0xFF; }))
      << "the window manager takes alpha 0 for transparent";
  // Wine prints only the background (its WM_PRINT draws neither frame nor children), so the
  // client area's face colour is what can be looked for everywhere.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const uint32_t facePixel = 0xFF000000u | (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  EXPECT_NE(std::find(begin, end, facePixel), end) << "the client area's face colour";
}

// A picture of the test's own: the left half red, the right half blue, alpha 0 as GDI leaves it.
toolkit::TPicture HalvesPicture(SIZE size) {
  toolkit::TPicture picture;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  picture.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  picture.size = size;
  picture.pixels = static_cast<uint32_t*>(bits);
  for (long y = 0; y < size.cy; ++y) {
    for (long x = 0; x < size.cx; ++x) picture.pixels[y * size.cx + x] = x < size.cx / 2 ? 0x00FF0000u : 0x000000FFu;
  }
  return picture;
}

struct FitRow {
  const char* name;
  SIZE maxSize;
  SIZE expected;  // for a picture of 400 x 300
  friend void PrintTo(const FitRow& row, std::ostream* out) { *out << row.name; }
};

class ScaledPicture : public testing::TestWithParam<FitRow> {};

TEST_P(ScaledPicture, FitsKeepsItsProportionsAndItsContent) {
  const toolkit::TPicture picture = HalvesPicture({400, 300});
  ASSERT_TRUE(picture.bitmap);
  const toolkit::TPicture scaled = toolkit::ScaledToFit(picture, GetParam().maxSize);
  const SIZE expected = GetParam().expected;
  if (expected.cx == 0) {
    EXPECT_FALSE(scaled.bitmap);
    return;
  }
  ASSERT_TRUE(scaled.bitmap);
  EXPECT_EQ(scaled.size.cx, expected.cx);
  EXPECT_EQ(scaled.size.cy, expected.cy);
  const uint32_t* begin = scaled.pixels;
  const uint32_t* end = begin + scaled.size.cx * scaled.size.cy;
  EXPECT_TRUE(std::all_of(begin, end, [](uint32_t pixel) { return (pixel >> 24) == 0xFF; }));
  const long middle = scaled.size.cy / 2 * scaled.size.cx;
  EXPECT_EQ(scaled.pixels[middle], 0xFFFF0000u) << "red on the left";
  EXPECT_EQ(scaled.pixels[middle + scaled.size.cx - 1], 0xFF0000FFu) << "blue on the right";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledPicture,
                         testing::Values(FitRow{"WidthBound", {200, 200}, {200, 150}},
                                         FitRow{"HeightBound", {400, 150}, {200, 150}},
                                         FitRow{"NeverEnlarged", {1000, 1000}, {400, 300}},
                                         FitRow{"NoRoom", {0, 100}, {0, 0}}),
                         [](const testing::TestParamInfo<FitRow>& info) { return info.param.name; });

}  // namespace
