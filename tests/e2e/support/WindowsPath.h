// Paths of the build (Linux paths) as the Windows programs under Wine see them.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

// "/a/b" becomes "Z:\a\b": Wine maps the Linux root to drive Z.
std::string WindowsPathOf(std::string_view linuxPath);

}  // namespace e2e
