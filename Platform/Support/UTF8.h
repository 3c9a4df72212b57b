// UTF-8, as every service that turns names and values into other encodings
// reads and writes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::UTF8 {

/// Stands for a sequence that is not a character.
inline constexpr char32_t replacementCharacter = 0xFFFD;

/// The character that starts at `at` and the bytes it takes. A truncated,
/// overlong or surrogate sequence, or one beyond U+10FFFF, is one byte standing
/// for U+FFFD, with `valid` false.
struct Decoded {
    char32_t character;
    std::size_t length;
    bool valid;
};
Decoded Decode(std::string_view text, std::size_t at);

/// Appends the UTF-8 form of `character` (at most U+10FFFF, no surrogate).
void Append(std::string& text, char32_t character);

/// True when `text` is UTF-8 throughout.
bool IsValid(std::string_view text);

} // namespace platform::UTF8
