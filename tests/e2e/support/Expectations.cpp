/*
 * Turns what a run recorded, its message boxes and main window, into gtest results whose failure
 * texts show what was found. The checks for particular boxes first call IsOkBox and hand its
 * failure on unchanged; only then do they compare the text, either whole or line by line through
 * LinesOf. The focus helpers poll the program's main thread, because a posted key takes effect
 * only when that thread handles it.
 */
#include "Expectations.h"

#include "Keyboard.h"
#include "Printable.h"

namespace e2e {

// Gives one element more than there are separators: "a\r\nb\r\n" becomes "a", "b" and "", and an
// empty text one empty line. The result is therefore never empty. A lone CR or LF does not split.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 2;
  }
}

std::string DescribeBoxes(const QuenlithRun& run) {
  std::string text = std::to_string(run.Boxes().size()) + " message box(es)";
  for (const SeenBox& box : run.Boxes()) text += "\n  " + Describe(box.content);
  return text;
}

// Any kind of icon passes, since only hasIcon is looked at, not which icon it is. The button must
// match by both ID and text.
testing::AssertionResult IsOkBox(const SeenBox& box, std::string_view caption) {
  const MessageBoxContent& content = box.content;
  const bool onlyOk = content.buttons.size() == 1 && content.buttons[0].id == IDOK && content.buttons[0].text == "OK";
  if (content.caption != caption || !content.hasIcon || !onlyOk || box.mainWindowWasShown) {
    return testing::AssertionFailure() << "expected a box \"" << caption << "\" with an icon and one OK button, "
                                       << "shown before the main window; got " << Describe(content)
                                       << (box.mainWindowWasShown ? " (after the main window)" : "");
  }
  return testing::AssertionSuccess();
}

// Compares the whole text, so even an additional line break at the end fails. Printable is used in
// the failure text only, not in the comparison.
testing::AssertionResult IsErrorBox(const SeenBox& box, std::string_view descriptorPath, std::string_view message) {
  if (auto frame = IsOkBox(box, "Error"); !frame) return frame;
  const std::string expected = "File: " + std::string(descriptorPath) + "\r\n" + std::string(message);
  if (box.content.text != expected) {
    return testing::AssertionFailure() << "error box text\n  \"" << Printable(box.content.text)
                                       << "\"\nexpected\n  \"" << Printable(expected) << "\"";
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult IsParseErrorBox(const SeenBox& box, std::string_view descriptorPath, int line) {
  if (auto frame = IsOkBox(box, "Error"); !frame) return frame;
  const std::vector<std::string> lines = LinesOf(box.content.text);
  const std::string lineText = "Line: " + std::to_string(line);
  if (lines.size() < 3 || lines[0] != "File: " + std::string(descriptorPath) || lines[1].empty() ||
      lines[2] != lineText) {
    return testing::AssertionFailure() << "expected \"File: " << descriptorPath << "\", a description and \""
                                       << lineText << "\" on the first three lines; got \""
                                       << Printable(box.content.text) << "\"";
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult IsErrorBoxWithSomeMessage(const SeenBox& box, std::string_view descriptorPath) {
  if (auto frame = IsOkBox(box, "Error"); !frame) return frame;
  const std::vector<std::string> lines = LinesOf(box.content.text);
  // Two lines are enough, and whatever follows the second is not examined.
  if (lines.size() < 2 || lines[0] != "File: " + std::string(descriptorPath) || lines[1].empty()) {
    return testing::AssertionFailure() << "expected \"File: " << descriptorPath
                                       << "\" and a message below; got \"" << Printable(box.content.text) << "\"";
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult IsExceptionBox(const SeenBox& box, std::string_view textShown) {
  if (auto frame = IsOkBox(box, "Quenlith"); !frame) return frame;
  if (box.content.text != textShown) {
    return testing::AssertionFailure() << "exception box text \"" << Printable(box.content.text)
                                       << "\", expected \"" << Printable(textShown) << "\"";
  }
  return testing::AssertionSuccess();
}

// The lambda returns null both for no focus and for a focus still on other, and null keeps
// WaitUntil polling. With other null, the first focus found at all is returned.
HWND FocusAfter(const QuenlithRun& run, HWND other) {
  return WaitUntil(
      [&]() -> HWND {
        HWND focus = FocusOf(run.Process().MainThreadId());
        return focus != other ? focus : nullptr;
      },
      Milliseconds(5000));
}

testing::AssertionResult TabIntoFirstMemo(const QuenlithRun& run) {
  const MainWindowView& view = run.View();
  SetForegroundWindow(view.window);
  // Passing null waits until the activated window has given the focus to some control.
  if (HWND focus = FocusAfter(run, nullptr); focus != view.pgc) {
    return testing::AssertionFailure() << "the focus starts on " << focus << ", not on pgc " << view.pgc;
  }
  PressKey(view.pgc, VK_TAB);
  // Passing pgc keeps the old focus from being taken for the result while the program has not yet
  // handled the key.
  if (HWND focus = FocusAfter(run, view.pgc); focus != view.memXML) {
    return testing::AssertionFailure() << "Tab moved the focus to " << focus << ", not to memXML " << view.memXML;
  }
  return testing::AssertionSuccess();
}

}  // namespace e2e
