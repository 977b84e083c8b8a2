// Building blocks of hand-over cases: descriptor texts and what the two pages show.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "Printable.h"
#include "QuenlithRun.h"

namespace e2e {

// The captions and memo texts of the layout, shown while nothing is loaded.
inline constexpr char kInitialCaption1[] = "---------";
inline constexpr char kInitialCaption2[] = "-------";
inline constexpr char kInitialMemo[] = "\r\n";

// A descriptor with the root generalcourse around the given children, lines ending in CR LF.
std::string Course(std::string_view children);
// The children that name a data file and set the delete flag.
std::string DataFileTag(std::string_view name);
std::string DeleteTag(std::string_view text);
// The text for a descriptor in ASCII alone: every other character as a character reference, so
// that the descriptor's own page shows the same bytes under every code page.
std::string Referenced(std::wstring_view text);

// What a memo shows of a file's bytes: those before the first zero byte, every CR LF, lone CR
// and lone LF written as CR LF. An oracle of the test's own.
std::string AsShown(std::string_view bytes);

struct PageState {
  std::string caption;
  std::string memo;
  friend bool operator==(const PageState&, const PageState&) = default;
  friend std::ostream& operator<<(std::ostream& out, const PageState& page) {
    return out << "caption \"" << Printable(page.caption) << "\", memo \"" << Printable(page.memo) << "\"";
  }
};

// Page 0 (TabSheet1 with memXML) or page 1 (TabSheet2 with memDAT).
PageState PageOf(const QuenlithRun& run, int index);

}  // namespace e2e
