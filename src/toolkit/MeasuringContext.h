// A device context of the screen's kind that belongs to no window, for reading the screen's
// resolution and measuring text. Taking the screen's or a window's own context instead makes
// the system work out their visible region each time (under Wine a round trip to its server).
#pragma once

#include <windows.h>

namespace toolkit {

// A memory device context compatible with the screen, made on first use and kept for the
// process's lifetime. Whoever selects an object into it selects the previous one back.
HDC MeasuringContext();

}  // namespace toolkit
