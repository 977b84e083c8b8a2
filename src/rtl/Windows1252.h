// windows-1252's characters for the bytes 0x80 to 0x9F. The five bytes that the code page
// leaves unassigned stand for the C1 control of the same code, as Windows' own conversion
// maps them; IsAssigned tells them apart.
#pragma once

#include <array>

namespace rtl::windows1252 {

inline constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The character of a byte from 0x80 to 0x9F.
constexpr char16_t High(unsigned char byte) { return kHigh[byte - 0x80]; }
constexpr bool IsAssigned(unsigned char byte) { return High(byte) != byte; }

}  // namespace rtl::windows1252
