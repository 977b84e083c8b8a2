// The main window as it is built from its layout: its controls (class, ID, parent, place,
// styles, texts, font), its pages, the tab order and focus, the self-sizing labels and the
// window's own scroll bars.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "F_Main.h"
#include "support/MessagePump.h"
#include "toolkit/Application.h"
#include "toolkit/WideText.h"

namespace {

// Builds the form through the application object and then inspects and drives it largely with
// plain Win32 calls, so the tests see the state of the real windows rather than the toolkit's own
// record of it. The free functions read from a window handle; the fixture creates the form in
// SetUp without showing it. Tests that depend on the keyboard focus first call ShowAndActivate,
// then press Tab through a hand-built message or post mouse messages, and read the resulting focus
// and page.
std::u16string ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return reinterpret_cast<const char16_t*>(name);
}

std::u16string TextOf(HWND window) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)), u'\0');
  // The count includes the terminating zero, which lands on the one the string already keeps
  // behind its last character. For "Quenlith" the string has 8 characters and the call gets 9;
  // with 8 the last letter would be cut off.
  GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size() + 1));
  return text;
}

RECT RectInParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  // A RECT is laid out as two points, so both corners are moved from screen to parent client
  // coordinates in one call.
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LONG Style(HWND window) { return GetWindowLongW(window, GWL_STYLE); }

void ExpectEdges(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom) {
  EXPECT_EQ(rect.left, left);
  EXPECT_EQ(rect.top, top);
  EXPECT_EQ(rect.right, right);
  EXPECT_EQ(rect.bottom, bottom);
}

// A control found by its ID anywhere inside the window, as a tool from outside would find it.
HWND ControlById(HWND window, int id) {
  // Carries the wanted ID into the callback and the found handle out of it, since EnumChildWindows
  // passes on a single value. The handle stays null when no control has the ID.
  std::pair<int, HWND> search{id, nullptr};
  // This enumeration also descends into children of children. GetDlgItem looks at direct children
  // only and would miss memXML, which lies inside TabSheet1 inside pgc.
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) {
        auto& wanted = *reinterpret_cast<std::pair<int, HWND>*>(data);
        // TRUE goes on to the next window; the FALSE below ends the search at the first match.
        if (GetDlgCtrlID(child) != wanted.first) return TRUE;
        wanted.second = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.second;
}

std::u16string TabCaption(HWND tabs, int index) {
  wchar_t buffer[256] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer;
  item.cchTextMax = 256;
  SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return reinterpret_cast<const char16_t*>(buffer);
}

int TabWidth(HWND tabs, int index) {
  RECT rect{};
  SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
  return rect.right - rect.left;
}

using win_test::Pump;
using win_test::PumpUntil;

// The width of a text in a window's font, measured apart from the toolkit.
int TextWidth(HWND window, const wchar_t* text) {
  const HDC dc = GetDC(window);
  // A device context from GetDC does not come with the window's font, so the font is asked for and
  // selected before measuring.
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE size{};
  // This call counts "&" as an ordinary character, so callers pass the text as it is drawn,
  // without the accelerator mark.
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  // The font belongs to the window, so it is taken out of the device context again before that is
  // released.
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return size.cx;
}

bool AtDesignResolution() {
  const HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return pixelsPerInch == 96;
}

class MainWindow : public testing::Test {
 protected:
  // CreateForm fills the global FormMain. GoogleTest runs SetUp before each test, so no test
  // starts with captions, pages or sizes that another one changed.
  void SetUp() override { application_.CreateForm(FormMain); }

  HWND Window() const { return FormMain->Handle(); }
  void ShowAndActivate() {
    FormMain->Show(SW_SHOWNORMAL);
    SetForegroundWindow(Window());
    // GetFocus reports the focus of this thread only and is null until activation has arrived, so
    // messages are pumped until it has.
    PumpUntil([&] { return GetFocus() != nullptr; });
  }
  // A key press of Tab as the message loop receives it, with Shift held or not.
  static void PressTab(bool shift) {
    BYTE keys[256];
    // The whole table is read first so that only the Shift entry changes and the other keys keep
    // their state.
    GetKeyboardState(keys);
    // The high bit of an entry marks the key as down.
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    // The message is handed straight to DialogKey instead of being posted, so the key takes effect
    // before PressTab returns and the caller can check the focus at once.
    const MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(toolkit::TForm::DialogKey(msg));
    // Shift is released again, otherwise later code on this thread would still see it held.
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  }

  toolkit::TApplication application_;
};

TEST_F(MainWindow, IsTheFormThatFormMainNames) {
  ASSERT_NE(FormMain, nullptr);
  EXPECT_EQ(application_.MainForm(), FormMain);
  EXPECT_EQ(ClassOf(Window()), u"TFormMain");
  EXPECT_EQ(TextOf(Window()), u"Quenlith");
  EXPECT_FALSE(IsWindowVisible(Window()));  // shown only when the application runs
  const LONG style = Style(Window());
  for (LONG bit : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX}) EXPECT_TRUE(style & bit);
  RECT rect;
  GetWindowRect(Window(), &rect);
  // These four values describe the outer window with its frame and caption, not the client area.
  EXPECT_EQ(rect.left, 341);
  EXPECT_EQ(rect.top, 179);
  EXPECT_EQ(rect.right - rect.left, 736);
  EXPECT_EQ(rect.bottom - rect.top, 419);
}

struct ControlRow {
  const char* name;
  int id;
  int parentId;  // 0: the window itself
  const char16_t* className;
  // GoogleTest finds this function by argument lookup and prints the row's name in its messages
  // instead of the raw bytes of the struct.
  friend void PrintTo(const ControlRow& row, std::ostream* out) { *out << row.name; }
};

// The form comes from one base and the row from the other, so each row runs as a test of its own
// with its own form.
class MainWindowControl : public MainWindow, public testing::WithParamInterface<ControlRow> {};

// Cases that need the window active and the keyboard focus: they run one at a time.
class ForegroundMainWindow : public MainWindow {};

TEST_P(MainWindowControl, IsAChildWindowOfItsClassAndParent) {
  const ControlRow& row = GetParam();
  const HWND control = ControlById(Window(), row.id);
  // An assertion that stops the test, because the checks below would otherwise run on a null
  // handle.
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(ClassOf(control), row.className);
  const HWND parent = GetParent(control);
  if (row.parentId == 0) {
    EXPECT_EQ(parent, Window());
  } else {
    EXPECT_EQ(GetDlgCtrlID(parent), row.parentId);
  }
  EXPECT_TRUE(Style(control) & WS_CHILD);

  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
  // A negative height asks for a character height of 11 pixels, without the internal leading that
  // a cell height includes. The number is tied to the resolution, hence the condition.
  if (AtDesignResolution()) EXPECT_EQ(font.lfHeight, -11);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_FALSE(font.lfItalic);
}

// The rows describe nesting one step at a time: memXML names TabSheet1 as its parent, and the row
// of TabSheet1 names pgc. The last argument turns the row name into the test's suffix, so names
// must be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layout, MainWindowControl,
                         testing::Values(ControlRow{"Label1", FormMainId::Label1, 0, u"Static"},
                                         ControlRow{"lblCmdLine", FormMainId::lblCmdLine, 0, u"Static"},
                                         ControlRow{"pgc", FormMainId::pgc, 0, u"SysTabControl32"},
                                         ControlRow{"TabSheet1", FormMainId::TabSheet1, FormMainId::pgc, u"TTabSheet"},
                                         ControlRow{"memXML", FormMainId::memXML, FormMainId::TabSheet1, u"Edit"},
                                         ControlRow{"TabSheet2", FormMainId::TabSheet2, FormMainId::pgc, u"TTabSheet"},
                                         ControlRow{"memDAT", FormMainId::memDAT, FormMainId::TabSheet2, u"Edit"}),
                         [](const testing::TestParamInfo<ControlRow>& info) { return info.param.name; });

// The toolkit finds the object behind each of its windows, of its own classes and the system's,
// and nothing for any other window or for a window that has gone.
TEST_F(MainWindow, ControlsAreFoundByTheirWindowsUntilTheWindowsGo) {
  const std::pair<const char*, toolkit::TWinControl*> controls[] = {
      {"form", FormMain},           {"Label1", &FormMain->Label1},       {"lblCmdLine", &FormMain->lblCmdLine},
      {"pgc", &FormMain->pgc},      {"TabSheet1", &FormMain->TabSheet1}, {"memXML", &FormMain->memXML},
      {"TabSheet2", &FormMain->TabSheet2}, {"memDAT", &FormMain->memDAT}};
  // The handles are kept here because the loop after DestroyWindow needs the values that the
  // windows had while they existed.
  std::vector<HWND> windows;
  for (const auto& [name, control] : controls) {
    EXPECT_EQ(toolkit::TWinControl::FromHandle(control->Handle()), control) << name;
    windows.push_back(control->Handle());
  }
  // The window has the same class as the two labels and the same parent, so a lookup that went by
  // class name or parent would wrongly find something.
  const HWND other = CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 10, 10, Window(), nullptr, nullptr, nullptr);
  EXPECT_EQ(toolkit::TWinControl::FromHandle(other), nullptr) << "a window that the toolkit did not make";
  EXPECT_EQ(toolkit::TWinControl::FromHandle(GetDesktopWindow()), nullptr);

  // Destroying the form's window destroys its child windows too, so every handle collected above
  // must now be dead and lead to no object.
  DestroyWindow(Window());
  for (size_t i = 0; i < windows.size(); ++i) {
    EXPECT_FALSE(IsWindow(windows[i]));
    EXPECT_EQ(toolkit::TWinControl::FromHandle(windows[i]), nullptr) << controls[i].first;
  }
}

TEST_F(MainWindow, ControlsStandWhereTheLayoutPutsThem) {
  if (!AtDesignResolution()) GTEST_SKIP() << "the designed pixels hold at 96 pixels per inch";
  // Only the top left corner of a label is checked, since its size follows from its caption and
  // font.
  const RECT label1 = RectInParent(FormMain->Label1.Handle());
  EXPECT_EQ(label1.left, 16);
  EXPECT_EQ(label1.top, 16);
  const RECT lblCmdLine = RectInParent(FormMain->lblCmdLine.Handle());
  EXPECT_EQ(lblCmdLine.left, 16);
  EXPECT_EQ(lblCmdLine.top, 32);
  ExpectEdges(RectInParent(FormMain->pgc.Handle()), 8, 72, 697, 377);
}

TEST_F(MainWindow, PagesCoverThePageAreaAndMemosFillTheirPages) {
  RECT area;
  GetClientRect(FormMain->pgc.Handle(), &area);
  // With FALSE the message turns the tab control's own rectangle into the area left for a page.
  // The pages are children of pgc, so their rectangles are in the same coordinates and can be
  // compared directly, the hidden page included.
  SendMessageW(FormMain->pgc.Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  for (const toolkit::TTabSheet* page : {&FormMain->TabSheet1, &FormMain->TabSheet2}) {
    const RECT rect = RectInParent(page->Handle());
    EXPECT_TRUE(EqualRect(&rect, &area));
  }
  for (const toolkit::TMemo* memo : {&FormMain->memXML, &FormMain->memDAT}) {
    RECT page;
    GetClientRect(GetParent(memo->Handle()), &page);
    const RECT rect = RectInParent(memo->Handle());
    EXPECT_TRUE(EqualRect(&rect, &page));
  }
  // A memo follows its page.
  FormMain->TabSheet1.SetBounds({4, 30, 300, 200});
  // The last two numbers given to SetBounds are width and height: 300 by 200 fills the page from
  // 0, 0. Read as edges, they would have left a memo of 296 by 170.
  ExpectEdges(RectInParent(FormMain->memXML.Handle()), 0, 0, 300, 200);
}

TEST_F(MainWindow, MemosWrapScrollVerticallyAndTakeReturn) {
  for (const toolkit::TMemo* memo : {&FormMain->memXML, &FormMain->memDAT}) {
    const LONG style = Style(memo->Handle());
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_TRUE(style & ES_WANTRETURN);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_FALSE(style & ES_AUTOHSCROLL);  // wrapped at the memo's width
    EXPECT_FALSE(style & WS_HSCROLL);
    EXPECT_FALSE(style & ES_READONLY);
    EXPECT_TRUE(GetWindowLongW(memo->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(memo->Text(), u"\r\n");  // one empty line
    // Compared as unsigned, so a limit with all bits set counts as the largest value and not as
    // -1.
    EXPECT_GT(static_cast<DWORD>(SendMessageW(memo->Handle(), EM_GETLIMITTEXT, 0, 0)), 30000u);
  }
}

TEST_F(MainWindow, StartsWithTheDesignedTextsAndTheFirstPageShown) {
  const HWND pgc = FormMain->pgc.Handle();
  EXPECT_EQ(TextOf(FormMain->Label1.Handle()), u"Command Line Parameters: ");
  EXPECT_EQ(SendMessageW(pgc, TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(TabCaption(pgc, 0), u"---------");
  EXPECT_EQ(TabCaption(pgc, 1), u"-------");
  EXPECT_EQ(SendMessageW(pgc, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(&FormMain->pgc.Pages(0), &FormMain->TabSheet1);
  EXPECT_EQ(&FormMain->pgc.Pages(1), &FormMain->TabSheet2);
  // The style bit is read because the form itself is not shown here: IsWindowVisible also looks at
  // the parents and would be false for both pages.
  EXPECT_TRUE(Style(FormMain->TabSheet1.Handle()) & WS_VISIBLE);
  EXPECT_FALSE(Style(FormMain->TabSheet2.Handle()) & WS_VISIBLE);
  const LONG tabs = Style(pgc);
  for (LONG bit : {TCS_MULTILINE, TCS_BOTTOM, TCS_VERTICAL, TCS_FIXEDWIDTH, TCS_BUTTONS}) EXPECT_FALSE(tabs & bit);
  EXPECT_TRUE(tabs & WS_TABSTOP);
}

TEST_F(MainWindow, ParameterLineReplacesTheHyphensAtCreation) {
  // Built from this test program's own command line; whatever it holds, never the hyphens.
  EXPECT_NE(TextOf(FormMain->lblCmdLine.Handle()), u"-----------------------------------------------");
}

TEST_F(ForegroundMainWindow, ClickingATabShowsItsPageAndFocusesThePageControl) {
  ShowAndActivate();
  const HWND pgc = FormMain->pgc.Handle();
  // The focus starts in the memo, so the last check shows that the click moved it.
  SetFocus(FormMain->memXML.Handle());
  RECT tab{};
  SendMessageW(pgc, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
  const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  // Both messages are queued before either is handled, so the button release is already waiting
  // when the press is processed.
  PostMessageW(pgc, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(pgc, WM_LBUTTONUP, 0, at);
  ASSERT_TRUE(PumpUntil([&] { return SendMessageW(pgc, TCM_GETCURSEL, 0, 0) == 1; }));
  // The selection may change before the rest of the click is dealt with, so the queue is emptied
  // before pages and focus are checked.
  Pump();
  EXPECT_TRUE(IsWindowVisible(FormMain->TabSheet2.Handle()));
  EXPECT_FALSE(IsWindowVisible(FormMain->TabSheet1.Handle()));
  EXPECT_EQ(GetFocus(), pgc);
}

TEST_F(MainWindow, PageCaptionsChangeAndTabsTakeTheirWidth) {
  const HWND pgc = FormMain->pgc.Handle();
  FormMain->TabSheet1.SetCaption("x");
  const int narrow = TabWidth(pgc, 0);
  FormMain->TabSheet1.SetCaption("course of the week.xml");
  EXPECT_EQ(TabCaption(pgc, 0), u"course of the week.xml");
  EXPECT_EQ(TextOf(FormMain->TabSheet1.Handle()), u"course of the week.xml");
  EXPECT_GT(TabWidth(pgc, 0), narrow);
  FormMain->TabSheet2.SetCaption("Caf\xE9.dat");
  // Which character the byte E9 stands for depends on the code page, so the expected text goes
  // through the toolkit's conversion as well.
  EXPECT_EQ(TabCaption(pgc, 1), toolkit::ToWide("Caf\xE9.dat"));
}

TEST_F(ForegroundMainWindow, FocusStartsOnThePageControlAndTabVisitsTheShownMemoOnly) {
  ShowAndActivate();
  const HWND pgc = FormMain->pgc.Handle();
  EXPECT_EQ(GetFocus(), pgc);
  PressTab(false);
  EXPECT_EQ(GetFocus(), FormMain->memXML.Handle());
  PressTab(false);
  EXPECT_EQ(GetFocus(), pgc);  // memDAT's page is hidden
  // With only two stops in reach, going back from pgc wraps around to the same memo that going
  // forward reaches.
  PressTab(true);
  EXPECT_EQ(GetFocus(), FormMain->memXML.Handle());

  // memXML has the focus at this point, so hiding its page would leave the focus in an invisible
  // control if it were not moved.
  FormMain->pgc.SetActivePageIndex(1);  // the focus leaves the hidden page for the page control
  EXPECT_EQ(GetFocus(), pgc);
  PressTab(false);
  EXPECT_EQ(GetFocus(), FormMain->memDAT.Handle());
}

TEST_F(ForegroundMainWindow, TabInAMemoMovesOnAndReturnInsertsALineBreak) {
  ShowAndActivate();
  const HWND memo = FormMain->memXML.Handle();
  SetFocus(memo);
  SendMessageW(memo, EM_SETSEL, 0, 0);
  SendMessageW(memo, WM_CHAR, 'a', 0);
  SendMessageW(memo, WM_CHAR, VK_RETURN, 0);
  // The memo began with one line break and the caret stood before it, so "a" and Return give "a",
  // the new break and the old one.
  EXPECT_EQ(FormMain->memXML.Text(), u"a\r\n\r\n");
  PressTab(false);
  EXPECT_EQ(GetFocus(), FormMain->pgc.Handle());
  EXPECT_EQ(FormMain->memXML.Text(), u"a\r\n\r\n");
}

TEST_F(MainWindow, LabelsTakeTheSizeOfTheirCaption) {
  toolkit::TLabel& label = FormMain->lblCmdLine;
  const HWND window = label.Handle();
  const auto width = [&] { return RectInParent(window).right - RectInParent(window).left; };

  label.SetCaption("....\\run.xml");
  EXPECT_EQ(width(), TextWidth(window, L"....\\run.xml"));
  label.SetCaption("....\\a much longer parameter line /silent");
  EXPECT_EQ(width(), TextWidth(window, L"....\\a much longer parameter line /silent"));
  // Shorter than the caption before it, so the label has to shrink as well as grow.
  label.SetCaption("....\\r");
  EXPECT_EQ(width(), TextWidth(window, L"....\\r"));
  // "&" marks the accelerator and takes no room; "&&" shows one "&".
  label.SetCaption("....\\r&d.xml");
  EXPECT_EQ(width(), TextWidth(window, L"....\\rd.xml"));
  // The window text keeps the mark; only the drawing and the measured width leave it out.
  EXPECT_EQ(TextOf(window), u"....\\r&d.xml");
  label.SetCaption("R&&D");
  EXPECT_EQ(width(), TextWidth(window, L"R&D"));
  // A static control with this style would draw "&" literally, and the widths expected above would
  // no longer fit.
  EXPECT_FALSE(Style(window) & SS_NOPREFIX);
  label.SetCaption("");
  EXPECT_EQ(width(), 0);
}

TEST_F(MainWindow, ScrollBarsAppearWhenTheClientAreaIsSmallerThanTheControls) {
  const HWND window = Window();
  EXPECT_FALSE(Style(window) & WS_HSCROLL);
  EXPECT_FALSE(Style(window) & WS_VSCROLL);

  // A parameter line that reaches beyond the client area's right edge.
  FormMain->lblCmdLine.SetCaption(std::string(400, 'w'));
  EXPECT_TRUE(Style(window) & WS_HSCROLL);
  FormMain->lblCmdLine.SetCaption("....\\run.xml");
  EXPECT_FALSE(Style(window) & WS_HSCROLL);

  RECT outer;
  GetWindowRect(window, &outer);
  RECT client;
  GetClientRect(window, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are its width and height. No bars
  // are present yet, so the difference is the frame alone.
  const int frameWidth = (outer.right - outer.left) - client.right;
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
  const RECT pgc = RectInParent(FormMain->pgc.Handle());
  // Narrower than the page control's right edge (and tall enough for a horizontal bar): a
  // horizontal bar, and the content scrolls.
  const int narrow = frameWidth + pgc.right - 50;
  // With pgc ending at 697 and 377, the client area without bars is 647 wide and 417 high. The 40
  // spare pixels hold the horizontal bar; without them it would cover part of pgc and call for a
  // vertical bar too.
  SetWindowPos(window, nullptr, 0, 0, narrow, frameHeight + pgc.bottom + 40, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(Style(window) & WS_HSCROLL);
  EXPECT_FALSE(Style(window) & WS_VSCROLL);
  SendMessageW(window, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_LT(RectInParent(FormMain->pgc.Handle()).left, pgc.left);
  SendMessageW(window, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(RectInParent(FormMain->pgc.Handle()).left, pgc.left);
  // Leaves the content scrolled before the window changes size again, so the final comparison
  // shows that growing the window undoes the scrolling.
  SendMessageW(window, WM_HSCROLL, SB_RIGHT, 0);
  // Lower than its bottom edge as well: both bars.
  SetWindowPos(window, nullptr, 0, 0, narrow, frameHeight + pgc.bottom - 50, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(Style(window) & WS_HSCROLL);
  EXPECT_TRUE(Style(window) & WS_VSCROLL);
  // Back at the designed size: none, and the scrolled controls are back where they were.
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_FALSE(Style(window) & WS_HSCROLL);
  EXPECT_FALSE(Style(window) & WS_VSCROLL);
  const RECT after = RectInParent(FormMain->pgc.Handle());
  EXPECT_TRUE(EqualRect(&after, &pgc));
}

TEST_F(MainWindow, MaximisedTheControlsKeepTheirPlaceAndSize) {
  const RECT before = RectInParent(FormMain->pgc.Handle());
  FormMain->Show(SW_SHOWMAXIMIZED);
  Pump();
  // Without this check the equal rectangles below could simply mean that the window never grew.
  EXPECT_TRUE(IsZoomed(Window()));
  const RECT after = RectInParent(FormMain->pgc.Handle());
  EXPECT_TRUE(EqualRect(&after, &before));
  EXPECT_FALSE(Style(Window()) & WS_HSCROLL);
  EXPECT_FALSE(Style(Window()) & WS_VSCROLL);
}

}  // namespace
