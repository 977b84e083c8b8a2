// The system clock.
#pragma once

namespace os {

// The current local date and time as an OLE date, to the millisecond.
double LocalNow();

}  // namespace os
