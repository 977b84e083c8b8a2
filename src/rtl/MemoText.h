// Turns a file's bytes into the text a memo shows.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// The bytes up to the first zero byte, with every CR LF pair, lone CR and lone LF written
// as CR LF.
std::string ToMemoText(std::string_view bytes);

}  // namespace rtl
