// Pictures of both pages after a hand-over of the example files, read from the screen as a
// user sees them: the window in front, first as shown, then after a click on the second tab.
// With QUENLITH_SCREENSHOT_DIR set, both are also saved there as page1.bmp and page2.bmp.
// Reading the screen needs the window uncovered, so the suite runs alone ("Foreground").
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <set>
#include <vector>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/HandOver.h"
#include "support/RemoteTabControl.h"
#include "support/WindowQuery.h"
#include "support/WindowsPath.h"

namespace e2e {
namespace {

// Pixels as 0x00RRGGBB, top row first.
struct Image {
  long width = 0;
  long height = 0;
  std::vector<DWORD> pixels;
  friend bool operator==(const Image&, const Image&) = default;
};

// The pixels of a part of the image, row by row; the part lies inside the image.
std::vector<DWORD> PartOf(const Image& image, const RECT& part) {
  std::vector<DWORD> result;
  for (long y = part.top; y < part.bottom; ++y) {
    const auto row = image.pixels.begin() + y * image.width;
    result.insert(result.end(), row + part.left, row + part.right);
  }
  return result;
}

size_t ColoursIn(const std::vector<DWORD>& pixels) { return std::set<DWORD>(pixels.begin(), pixels.end()).size(); }

// GDI handles of this process, released when they go out of scope.
struct ScreenDcRelease {
  void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
struct DcDelete {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct BitmapDelete {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using ScreenDc = std::unique_ptr<HDC__, ScreenDcRelease>;
using MemoryDc = std::unique_ptr<HDC__, DcDelete>;
using Bitmap = std::unique_ptr<HBITMAP__, BitmapDelete>;

// What the screen shows in a rectangle. Inside Wine's virtual desktop the screen DC reads the
// desktop as drawn; PrintWindow on another process's window succeeds there but leaves the
// bitmap blank.
Image ScreenImage(const RECT& rect) {
  Image image{rect.right - rect.left, rect.bottom - rect.top, {}};
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  const ScreenDc screen(GetDC(nullptr));
  const Bitmap bitmap(CreateCompatibleBitmap(screen.get(), image.width, image.height));
  {
    const MemoryDc memory(CreateCompatibleDC(screen.get()));
    SelectObject(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, image.width, image.height, screen.get(), rect.left, rect.top, SRCCOPY);
  }  // GetDIBits reads a bitmap that no device context holds
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), image.width, -image.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  GetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(image.height), image.pixels.data(), &info,
            DIB_RGB_COLORS);
  return image;
}

// The window as the screen shows it once its paint has landed there: the first picture that
// stays unchanged for 200 ms, or the last one after the timeout.
Image SettledImageOf(HWND window) {
  using Clock = std::chrono::steady_clock;
  WaitUntil([&] { return Answers(window) && IsFullyPainted(window); }, Milliseconds(5000));
  RECT rect{};
  GetWindowRect(window, &rect);
  Image last = ScreenImage(rect);
  auto unchangedSince = Clock::now();
  WaitUntil(
      [&] {
        Image next = ScreenImage(rect);
        if (next != last) {
          last = std::move(next);
          unchangedSince = Clock::now();
        }
        return Clock::now() - unchangedSince >= Milliseconds(200);
      },
      Milliseconds(5000));
  return last;
}

// A child's rectangle in the coordinates of the top-level window's image.
RECT InWindowImage(HWND window, RECT screenRect) {
  RECT outer{};
  GetWindowRect(window, &outer);
  OffsetRect(&screenRect, -outer.left, -outer.top);
  return screenRect;
}

RECT ScreenRectOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  return rect;
}

// Writes the image as an uncompressed 24-bit BMP file, rows bottom up and padded to 4 bytes.
testing::AssertionResult WriteBmp(const std::string& path, const Image& image) {
  const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
  const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(image.height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + dataBytes;
  BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), image.width, image.height, 1, 24, BI_RGB, dataBytes, 3780, 3780,
                        0, 0};
  std::vector<char> data(dataBytes, 0);
  for (long y = 0; y < image.height; ++y) {
    char* out = data.data() + static_cast<size_t>(image.height - 1 - y) * rowBytes;
    for (long x = 0; x < image.width; ++x) {
      const DWORD pixel = image.pixels[static_cast<size_t>(y * image.width + x)];
      *out++ = static_cast<char>(pixel & 0xFF);
      *out++ = static_cast<char>((pixel >> 8) & 0xFF);
      *out++ = static_cast<char>((pixel >> 16) & 0xFF);
    }
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) return testing::AssertionFailure() << "cannot write " << path;
  return testing::AssertionSuccess();
}

// The folder named by QUENLITH_SCREENSHOT_DIR as a Windows path (a Linux path is mapped to
// drive Z:); empty when the variable is not set.
std::string ScreenshotFolder() {
  const char* folder = std::getenv("QUENLITH_SCREENSHOT_DIR");
  if (!folder || !*folder) return {};
  return folder[0] == '/' ? WindowsPathOf(folder) : folder;
}

// The face that the font name resolves to for this process's prefix.
std::string ResolvedFace(const char* name, BYTE charSet) {
  LOGFONTA wanted{};
  wanted.lfHeight = -13;
  wanted.lfCharSet = charSet;
  lstrcpynA(wanted.lfFaceName, name, LF_FACESIZE);
  const ScreenDc screen(GetDC(nullptr));
  const HFONT font = CreateFontIndirectA(&wanted);
  const HGDIOBJ previous = SelectObject(screen.get(), font);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(screen.get(), LF_FACESIZE, face);
  SelectObject(screen.get(), previous);
  DeleteObject(font);
  return face;
}

std::string ExampleFile(const char* name) {
  const std::string path = WindowsPathOf(QUENLITH_EXAMPLES) + "\\" + name;
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) throw std::runtime_error("cannot read " + path);
  return *bytes;
}

TEST(ForegroundScreenshot, SecondTabChangesThePageAndKeepsTheLabels) {
  // Wine draws the caption buttons with the glyphs of the Marlett font; where the prefix lacks
  // it, another font stands in and the buttons show the letters "0 1 r".
  ASSERT_EQ(ResolvedFace("Marlett", SYMBOL_CHARSET), "Marlett")
      << "the caption buttons would be drawn as letters: the Wine prefix has no Marlett font";
  const std::string descriptor = ExampleFile("course.xml");
  const std::string data = ExampleFile("course.dat");
  CaseFolder folder;
  const std::string path = folder.Write("course.xml", descriptor);
  folder.Write("course.dat", data);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  const MainWindowView& view = run.View();
  ASSERT_EQ(PageOf(run, 0), (PageState{"course.xml", AsShown(descriptor)}));
  ASSERT_EQ(PageOf(run, 1), (PageState{"course.dat", AsShown(data)}));

  SetForegroundWindow(view.window);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == view.window; }, Milliseconds(5000)));
  const Image page1 = SettledImageOf(view.window);

  const RECT tab = TabItemRect(view.pgc, 1);
  const LPARAM point = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  PostMessageA(view.pgc, WM_LBUTTONDOWN, MK_LBUTTON, point);
  PostMessageA(view.pgc, WM_LBUTTONUP, 0, point);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(view.memDAT) && !IsWindowVisible(view.memXML); },
                        Milliseconds(5000)));
  const Image page2 = SettledImageOf(view.window);

  ASSERT_EQ(page1.width, page2.width);
  ASSERT_EQ(page1.height, page2.height);
  RECT pageArea = PageArea(view.pgc);
  MapWindowPoints(view.pgc, HWND_DESKTOP, reinterpret_cast<POINT*>(&pageArea), 2);
  pageArea = InWindowImage(view.window, pageArea);
  const RECT label1 = ScreenRectOf(view.label1);
  const RECT lblCmdLine = ScreenRectOf(view.lblCmdLine);
  RECT labels{};
  UnionRect(&labels, &label1, &lblCmdLine);
  labels = InWindowImage(view.window, labels);
  const RECT whole{0, 0, page1.width, page1.height};
  RECT inside{};
  ASSERT_TRUE(IntersectRect(&inside, &whole, &pageArea) && EqualRect(&inside, &pageArea));
  ASSERT_TRUE(IntersectRect(&inside, &whole, &labels) && EqualRect(&inside, &labels));

  const std::vector<DWORD> labels1 = PartOf(page1, labels);
  const std::vector<DWORD> pageArea1 = PartOf(page1, pageArea);
  EXPECT_GT(ColoursIn(labels1), 1u) << "the labels' text is on the screen";
  EXPECT_GT(ColoursIn(pageArea1), 1u) << "the descriptor's text is on the screen";
  EXPECT_EQ(PartOf(page2, labels), labels1) << "the labels stay as they are";
  EXPECT_NE(PartOf(page2, pageArea), pageArea1) << "the page area shows the data file instead";

  if (const std::string shots = ScreenshotFolder(); !shots.empty()) {
    EXPECT_TRUE(WriteBmp(shots + "\\page1.bmp", page1));
    EXPECT_TRUE(WriteBmp(shots + "\\page2.bmp", page2));
  }
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

}  // namespace
}  // namespace e2e
