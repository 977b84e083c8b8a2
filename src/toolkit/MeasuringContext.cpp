/*
 * Lends callers one shared memory device context.
 */
#include "toolkit/MeasuringContext.h"

#include <memory>
#include <type_traits>

namespace toolkit {

HDC MeasuringContext() {
  struct Deleter {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
  };
  // Initialised once: if creation fails, later calls return null too.
  static const std::unique_ptr<std::remove_pointer_t<HDC>, Deleter> dc(CreateCompatibleDC(nullptr));
  return dc.get();
}

}  // namespace toolkit
