// Text sizes in the window's font ("MS Sans Serif", 11 pixels high, regular), measured in this
// process, to compare with the size of a label that sizes itself to its text.
#pragma once

#include <windows.h>

#include <string_view>

namespace e2e {

enum class Ampersand { Accelerator, Plain };

// The size of the text on one line; with Ampersand::Accelerator "&" marks an accelerator and
// is not drawn, "&&" draws one "&".
SIZE TextExtent(std::string_view text, Ampersand ampersand);

}  // namespace e2e
