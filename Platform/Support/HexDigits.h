// Hexadecimal digits, as escapes in strings files and URLs write bytes and
// shortened file names write node ids.
#pragma once

namespace platform {

/// The upper-case hexadecimal digit for `value` (0 to 15).
inline char UpperHexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

/// The value of the hexadecimal digit `c` (either case), or -1 when it is none.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace platform
