// The page keys of a form (Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown, Ctrl+PageUp) on a page
// control of three pages, so that the next and the previous page differ: the page changes
// through the same notifications as after a click on a tab, a refusal holds for both, and the
// keys with other modifiers are left to the controls.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/MessagePump.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Memo.h"
#include "toolkit/PageControl.h"
#include "toolkit/TabSheet.h"

namespace {

// Three pages, a memo on the first; it notes the page control's page-change notifications
// and, when told to, refuses every page change.
class ThreePageForm : public toolkit::TForm {
 public:
  ThreePageForm();
  toolkit::TPageControl pages;
  toolkit::TTabSheet sheet1;
  toolkit::TMemo memo;
  toolkit::TTabSheet sheet2;
  toolkit::TTabSheet sheet3;

  std::vector<UINT> notifications;
  bool refuse = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.hwndFrom == pages.Handle() && (header.code == TCN_SELCHANGING || header.code == TCN_SELCHANGE)) {
        notifications.push_back(header.code);
        if (header.code == TCN_SELCHANGING && refuse) return TRUE;
      }
    }
    return TForm::WindowProc(message, wParam, lParam);
  }
};

using toolkit::Control;
constexpr toolkit::TLayoutRow kRows[] = {
    {Control<&ThreePageForm::pages>, nullptr, 10, {8, 8, 300, 200}, "", toolkit::TAlign::None},
    {Control<&ThreePageForm::sheet1>, Control<&ThreePageForm::pages>, 11, {}, "one", toolkit::TAlign::None},
    {Control<&ThreePageForm::memo>, Control<&ThreePageForm::sheet1>, 12, {}, "\r\n", toolkit::TAlign::Client},
    {Control<&ThreePageForm::sheet2>, Control<&ThreePageForm::pages>, 13, {}, "two", toolkit::TAlign::None},
    {Control<&ThreePageForm::sheet3>, Control<&ThreePageForm::pages>, 14, {}, "three", toolkit::TAlign::None},
};
constexpr toolkit::TFormLayout kLayout = {
    L"TThreePageForm", "Pages", {100, 100, 400, 300}, L"MS Sans Serif", 11, 13, kRows,
};

ThreePageForm::ThreePageForm() : TForm(kLayout) {}

const std::vector<UINT> kChange = {TCN_SELCHANGING, TCN_SELCHANGE};
const std::vector<UINT> kRefused = {TCN_SELCHANGING};

using win_test::Pump;
using win_test::PumpUntil;

class PageKeys : public testing::Test {
 protected:
  void SetUp() override {
    application_.CreateForm(form_);
    ShowWindow(form_->Handle(), SW_SHOWNOACTIVATE);
  }

  // A key press as the message loop receives it, addressed to the focus (the page control
  // while the form has none), with the modifiers down in the key state; true when it was
  // taken as a dialog key.
  bool Press(UINT key, const std::vector<UINT>& modifiers) {
    BYTE keys[256];
    GetKeyboardState(keys);
    for (UINT modifier : modifiers) keys[modifier] = 0x80;
    SetKeyboardState(keys);
    const HWND focus = GetFocus();
    const MSG msg{focus != nullptr && IsChild(form_->Handle(), focus) ? focus : form_->pages.Handle(),
                  WM_KEYDOWN, key, 0, 0, {}};
    const bool taken = toolkit::TForm::DialogKey(msg);
    for (UINT modifier : modifiers) keys[modifier] = 0;
    SetKeyboardState(keys);
    return taken;
  }

  // The page shown, checked against the selected tab and the sheets' visibility.
  int ShownPage() const {
    const toolkit::TTabSheet* sheets[] = {&form_->sheet1, &form_->sheet2, &form_->sheet3};
    int shown = -1;
    for (int i = 0; i < 3; ++i) {
      if (!IsWindowVisible(sheets[i]->Handle())) continue;
      if (shown != -1) return -2;  // two pages at once
      shown = i;
    }
    return shown == form_->pages.ActivePageIndex() ? shown : -3;
  }

  toolkit::TApplication application_;
  ThreePageForm* form_ = nullptr;
};

struct KeyRow {
  const char* name;
  UINT key;
  std::vector<UINT> modifiers;
  std::vector<int> pages;  // shown after each of three presses, from the first page
  friend void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }
};

class PageKey : public PageKeys, public testing::WithParamInterface<KeyRow> {};

TEST_P(PageKey, StepsThroughThePagesAndWrapsAround) {
  const KeyRow& row = GetParam();
  ASSERT_EQ(ShownPage(), 0);
  for (int expected : row.pages) {
    form_->notifications.clear();
    EXPECT_TRUE(Press(row.key, row.modifiers));
    EXPECT_EQ(ShownPage(), expected);
    EXPECT_EQ(form_->notifications, kChange);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, PageKey,
                         testing::Values(KeyRow{"CtrlTab", VK_TAB, {VK_CONTROL}, {1, 2, 0}},
                                         KeyRow{"CtrlShiftTab", VK_TAB, {VK_CONTROL, VK_SHIFT}, {2, 1, 0}},
                                         KeyRow{"CtrlPageDown", VK_NEXT, {VK_CONTROL}, {1, 2, 0}},
                                         KeyRow{"CtrlPageUp", VK_PRIOR, {VK_CONTROL}, {2, 1, 0}}),
                         [](const testing::TestParamInfo<KeyRow>& info) { return info.param.name; });

TEST_F(PageKeys, WithOtherModifiersAreLeftToTheControls) {
  const std::pair<UINT, std::vector<UINT>> others[] = {
      {VK_NEXT, {}},                        {VK_NEXT, {VK_SHIFT}},
      {VK_NEXT, {VK_CONTROL, VK_SHIFT}},    {VK_PRIOR, {VK_CONTROL, VK_SHIFT}},
      {VK_TAB, {VK_CONTROL, VK_MENU}},      {VK_NEXT, {VK_CONTROL, VK_MENU}},
  };
  for (const auto& [key, modifiers] : others) {
    EXPECT_FALSE(Press(key, modifiers)) << "key " << key << " with " << modifiers.size() << " modifiers";
  }
  EXPECT_EQ(ShownPage(), 0);
  EXPECT_TRUE(form_->notifications.empty());
}

// A refused change keeps the page, and the keys ask no more than a click does.
TEST_F(PageKeys, ARefusedChangeKeepsThePage) {
  form_->refuse = true;
  EXPECT_TRUE(Press(VK_TAB, {VK_CONTROL}));
  EXPECT_EQ(ShownPage(), 0);
  EXPECT_EQ(form_->notifications, kRefused);
}

// Cases that need the form active and the keyboard focus: they run one at a time.
class ForegroundPageKeys : public PageKeys {
 protected:
  void Activate() {
    SetForegroundWindow(form_->Handle());
    PumpUntil([&] { return GetFocus() != nullptr; });
  }

  // Clicks the tab and waits for the first notification that it brings.
  void ClickTab(int index) {
    form_->notifications.clear();
    const HWND tabs = form_->pages.Handle();
    RECT tab{};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
    const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    PostMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(tabs, WM_LBUTTONUP, 0, at);
    PumpUntil([&] { return !form_->notifications.empty(); });
    Pump();
  }
};

TEST_F(ForegroundPageKeys, GoThroughTheNotificationsOfAClick) {
  Activate();
  ClickTab(1);
  ASSERT_EQ(ShownPage(), 1);
  const std::vector<UINT> byClick = form_->notifications;
  EXPECT_EQ(byClick, kChange);

  form_->notifications.clear();
  EXPECT_TRUE(Press(VK_TAB, {VK_CONTROL}));
  EXPECT_EQ(ShownPage(), 2);
  EXPECT_EQ(form_->notifications, byClick);

  form_->refuse = true;
  ClickTab(0);
  EXPECT_EQ(ShownPage(), 2) << "a refused click keeps the page";
  EXPECT_EQ(form_->notifications, kRefused);
}

TEST_F(ForegroundPageKeys, FromTheMemoMoveTheFocusToThePageControl) {
  Activate();
  SetFocus(form_->memo.Handle());
  ASSERT_EQ(GetFocus(), form_->memo.Handle());
  EXPECT_TRUE(Press(VK_NEXT, {VK_CONTROL}));
  EXPECT_EQ(ShownPage(), 1);
  EXPECT_EQ(GetFocus(), form_->pages.Handle()) << "memo's page is hidden";
  EXPECT_EQ(form_->memo.Text(), u"\r\n") << "the key typed nothing into the memo";
}

}  // namespace
