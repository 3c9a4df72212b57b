// UTF-16 surrogates, as names, property lists and strings files carry the
// characters beyond U+FFFF: one way for every service to pair and split them.
#pragma once

namespace platform::UTF16 {

inline constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
inline constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

/// The character the surrogates `high` and `low` stand for together.
inline constexpr char32_t CharacterOfPair(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

/// The two units of `character`, which lies beyond U+FFFF.
struct SurrogatePair {
    char16_t high;
    char16_t low;
};
inline constexpr SurrogatePair PairOf(char32_t character) {
    const char32_t above = character - 0x10000;
    return {static_cast<char16_t>(0xD800 + (above >> 10)),
            static_cast<char16_t>(0xDC00 + (above & 0x3FF))};
}

} // namespace platform::UTF16
