/*
 * Builds descriptor texts for the cases and reads or computes what the program's pages show. The
 * tag functions give child lines that Course wraps in the root element; they insert their text
 * unescaped, so markup in it stays markup.
 */
#include "HandOver.h"

#include <cstdio>

#include "WindowQuery.h"

namespace e2e {

std::string Course(std::string_view children) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<generalcourse>\r\n" + std::string(children) +
         "</generalcourse>\r\n";
}

std::string DataFileTag(std::string_view name) {
  return "  <DataFileName>" + std::string(name) + "</DataFileName>\r\n";
}

std::string DeleteTag(std::string_view text) {
  return "  <DeleteAfterLoad>" + std::string(text) + "</DeleteAfterLoad>\r\n";
}

std::string Referenced(std::wstring_view text) {
  std::string ascii;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned long code = text[i];
    if (code < 0x80) {
      ascii.push_back(static_cast<char>(code));
      continue;
    }
    // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600, written "&#x1F600;".
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    char reference[16];
    snprintf(reference, sizeof reference, "&#x%lX;", code);
    ascii += reference;
  }
  return ascii;
}

std::string AsShown(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 8);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      // Skips the LF of a pair, so that CR LF gives one break while "\n\r" gives two.
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += "\r\n";
    } else {
      text += bytes[i];
    }
  }
  return text;
}

PageState PageOf(const QuenlithRun& run, int index) {
  const MainWindowView& view = run.View();
  // at() throws std::out_of_range when there is no such tab.
  return {PageCaptions(view).at(static_cast<size_t>(index)), TextOf(index == 0 ? view.memXML : view.memDAT)};
}

}  // namespace e2e
