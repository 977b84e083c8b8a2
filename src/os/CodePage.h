// The system's ANSI code page.
#pragma once

#include "rtl/CodePage.h"

namespace os {

// Windows: the process's ANSI code page (CP_ACP). POSIX: windows-1252.
const rtl::CodePage& SystemCodePage();

}  // namespace os
