/*
 * Decodes, encodes and checks UTF-8 one character at a time. Decode picks a sequence's length from
 * its lead byte, folds in six bits from each continuation byte, then rejects overlong, surrogate
 * and out-of-range results. IsValid steps through a text by the lengths Decode reports.
 */
#include "UTF8.h"

#include "UTF16.h"

namespace platform::UTF8 {

Decoded Decode(std::string_view text, std::size_t at) {
    constexpr Decoded invalid{replacementCharacter, 1, false};
    // `at` must lie inside `text`; the size test below assumes it.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length;
    char32_t c, smallest;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 start
    // values past U+10FFFF, so they fall through to invalid, as do bare continuation bytes 0x80 to
    // 0xBF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, smallest = 0x10000;
    } else {
        return invalid;
    }
    if (text.size() - at < length) {
        return invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return invalid;
        }
        // For "\xE2\x82\xAC", c goes 0x2, then 0x82, then 0x20AC.
        c = (c << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, so it is overlong; ED A0 80 decodes to 0xD800, a
    // surrogate.
    if (c < smallest || c > 0x10FFFF || UTF16::IsSurrogate(c)) {
        return invalid;
    }
    return {c, length, true};
}

void Append(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+20AC takes the three-byte branch below and gives E2 82 AC.
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsValid(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = Decode(text, at);
        // Empty text is valid; the first bad sequence ends the walk.
        if (!d.valid) {
            return false;
        }
        at += d.length;
    }
    return true;
}

} // namespace platform::UTF8
