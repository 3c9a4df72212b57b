// Strings as the bytes tests compare and write.
#pragma once

#include "aString.h"

#include <bit>
#include <string>
#include <string_view>

/// An aString's bytes as a std::string, so that tests compare and print them.
inline std::string BytesOf(const aString& text) { return {text.getValue(), text.getLength()}; }

/// `text` as UTF-16 bytes in `order`, after the byte-order mark, as a file in
/// UTF-16 holds it.
inline std::string UTF16WithMark(std::u16string_view text, std::endian order) {
    std::string bytes;
    auto append = [&](char16_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += order == std::endian::big ? high : low;
        bytes += order == std::endian::big ? low : high;
    };
    append(u'\xFEFF');
    for (const char16_t unit : text) {
        append(unit);
    }
    return bytes;
}
