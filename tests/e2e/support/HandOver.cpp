#include "HandOver.h"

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

std::string AsShown(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 8);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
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
  return {PageCaptions(view).at(static_cast<size_t>(index)), TextOf(index == 0 ? view.memXML : view.memDAT)};
}

}  // namespace e2e
