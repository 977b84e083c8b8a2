// The encoding names of XML declarations that stand for one of the system's code pages.
#pragma once

#include <string_view>

namespace xml::detail {

// The code page (Windows numbering) that an IANA name or a usual alias stands for, compared
// without regard to the case of A to Z; 0 for any other name.
unsigned CodePageFromName(std::string_view name);

}  // namespace xml::detail
