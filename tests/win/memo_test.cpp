// TMemo: whole texts in one step, from 8-bit text or from a file, of any length; failures
// keep the previous text.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "rtl/Exception.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Memo.h"
#include "toolkit/WideText.h"

namespace {

// Puts a single memo on a form built from a constant layout and checks what SetText and
// LoadFromFile leave in it, read back through Text or from the control. Input files come from a
// helper that writes the given bytes to a temporary path and deletes the file when it goes out of
// scope. To reach the failure path, one test swaps the control's window procedure for one that
// drops part of each long text, and puts the original back before the memo is used normally again.
class MemoForm : public toolkit::TForm {
 public:
  MemoForm();
  toolkit::TMemo memo;
};

// The control is named by a member pointer, so the table can be constant before any form exists.
// The null parent places the memo on the form itself.
constexpr toolkit::TLayoutRow kRows[] = {
    {toolkit::Control<&MemoForm::memo>, nullptr, 1, {8, 8, 300, 200}, "\r\n", toolkit::TAlign::None},
};
constexpr toolkit::TFormLayout kLayout = {
    L"TMemoForm", "Memo", {100, 100, 400, 300}, L"MS Sans Serif", 11, 13, kRows,
};

MemoForm::MemoForm() : TForm(kLayout) {}

class TempFile {
 public:
  explicit TempFile(const std::string& bytes) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // The process ID keeps test programs running side by side apart, and the counter does so for
    // files within one process.
    path_ = std::string(folder) + "quenlith-memo-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(counter_++) + ".txt";
    // Binary mode keeps each break exactly as given. The unnamed stream closes at the end of this
    // statement, so the file is complete before a test loads it.
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempFile() { DeleteFileA(path_.c_str()); }
  std::u16string path() const { return toolkit::ToWide(path_); }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

size_t Length(const toolkit::TMemo& memo) {
  return static_cast<size_t>(SendMessageW(memo.Handle(), WM_GETTEXTLENGTH, 0, 0));
}

class Memo : public testing::Test {
 protected:
  void SetUp() override { application_.CreateForm(form_); }
  toolkit::TMemo& memo() { return form_->memo; }

  toolkit::TApplication application_;
  MemoForm* form_ = nullptr;
};

TEST_F(Memo, SetTextConvertsFromTheAnsiCodePage) {
  memo().SetText("Caf\xE9\r\nzweite Zeile");
  EXPECT_EQ(memo().Text(), toolkit::ToWide("Caf\xE9\r\nzweite Zeile"));
}

TEST_F(Memo, LoadFromFileShowsTheTextUpToTheFirstZeroByteWithEveryBreakAsOneLineBreak) {
  // The length is given because a string built from the literal alone would end at the zero byte,
  // and the file would hold nothing after it.
  const TempFile file(std::string("a\nb\rc\r\nd\n\re\0hidden", 17));
  memo().LoadFromFile(file.path());
  // "\r\n" counts as one break but "\n\r" as two, which is why an empty line stands between d and
  // e.
  EXPECT_EQ(memo().Text(), u"a\r\nb\r\nc\r\nd\r\n\r\ne");
}

TEST_F(Memo, LoadFromFileTakesTextsFarBeyondTheDefaultLimit) {
  std::string bytes;
  // The lines are plain ASCII and already end in "\r\n", so loading changes no length and the byte
  // count can be compared with the control's character count.
  for (int line = 0; bytes.size() < 200000; ++line) bytes += "line " + std::to_string(line) + " of a long data file\r\n";
  const TempFile file(bytes);
  memo().LoadFromFile(file.path());
  EXPECT_EQ(Length(memo()), bytes.size());
  EXPECT_EQ(memo().Text(), toolkit::ToWide(bytes));
  // Typing goes on past the default limit as well.
  SendMessageW(memo().Handle(), EM_SETSEL, bytes.size(), static_cast<LPARAM>(bytes.size()));
  SendMessageW(memo().Handle(), WM_CHAR, 'x', 0);
  EXPECT_EQ(Length(memo()), bytes.size() + 1);
  EXPECT_EQ(memo().Text().back(), u'x');
}

TEST_F(Memo, LoadFromFileOfAMissingFileRaisesAndKeepsThePreviousText) {
  memo().SetText("previous");
  const std::string path = "Z:\\no such folder\\run.xml";
  try {
    memo().LoadFromFile(toolkit::ToWide(path));
    // Reached only when nothing was thrown; without it the test would pass silently in that case.
    FAIL() << "no error";
  } catch (const rtl::Exception& error) {
    EXPECT_EQ(error.Message(), "Cannot open file " + path);
  }
  EXPECT_EQ(memo().Text(), u"previous");
}

// The memo's control keeping only the start of a new text, as one short of memory would.
WNDPROC originalProc = nullptr;
constexpr int kKeptCharacters = 100;

// Lets the original procedure store the text first and then deletes everything after the first 100
// characters, whether the text came as a memory handle or as a string.
LRESULT CALLBACK KeepingLess(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallWindowProcW(originalProc, window, message, wParam, lParam);
  if ((message == EM_SETHANDLE || message == WM_SETTEXT) && GetWindowTextLengthW(window) > kKeptCharacters) {
    CallWindowProcW(originalProc, window, EM_SETSEL, kKeptCharacters, -1);
    CallWindowProcW(originalProc, window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  }
  // The original result is passed on unchanged, so the caller can notice the loss only by looking
  // at what the control holds.
  return result;
}

TEST_F(Memo, ATextTheControlCannotTakeRaisesAndKeepsThePreviousText) {
  memo().SetText("previous");
  originalProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(memo().Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(KeepingLess)));
  const TempFile file(std::string(3 * kKeptCharacters, 'x'));
  try {
    memo().LoadFromFile(file.path());
    FAIL() << "no error";
  } catch (const rtl::Exception& error) {
    EXPECT_EQ(error.Message(), "Text exceeds memo capacity");
  }
  EXPECT_EQ(memo().Text(), u"previous");
  // One character over the limit is enough to fail, while "previous" with its 8 characters can be
  // put back whole.
  EXPECT_THROW(memo().SetText(std::string(kKeptCharacters + 1, 'y')), rtl::Exception);
  EXPECT_EQ(memo().Text(), u"previous");
  SetWindowLongPtrW(memo().Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalProc));
  // Still a working memo afterwards.
  memo().SetText("next");
  EXPECT_EQ(memo().Text(), u"next");
}

TEST_F(Memo, ReplacingTextsKeepsTheControlWorking) {
  // Each new text takes the place of the previous one, also after the user typed.
  for (const char* text : {"first", "", "a longer second text\r\nwith two lines", "x"}) {
    memo().SetText(text);
    EXPECT_EQ(memo().Text(), toolkit::ToWide(text));
    const WPARAM end = Length(memo());
    SendMessageW(memo().Handle(), EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(memo().Handle(), WM_CHAR, '!', 0);
    EXPECT_EQ(memo().Text(), toolkit::ToWide(std::string(text) + "!"));
  }
}

}  // namespace
