// Names that Windows reserves for devices in every folder.
#pragma once

#include <string_view>

namespace rtl {

// True when the last component of path (after its last backslash or forward slash) names a
// device: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 or LPT1 to LPT9 (also with the
// superscript digits 1 to 3), in any case, with or without an extension or a colon after it,
// and with blanks before the extension ("nul .txt").
bool IsDeviceName(std::u16string_view path);

}  // namespace rtl
