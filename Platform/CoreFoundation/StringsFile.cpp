#include "StringsFile.h"

#include "InfoPlistFile.h"
#include "Support/AsciiCase.h"
#include "Support/HexDigits.h"
#include "Support/TextEncoding.h"
#include "Support/UTF16.h"
#include "Support/UTF8.h"

#include <cstring>

namespace platform {

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The characters a string may be written with and no quotes.
bool isUnquoted(char c) {
    return AsciiCase::IsLetter(c) || (c >= '0' && c <= '9') || std::strchr("_$+/:.-", c) != nullptr;
}

// Reads the UTF-8 text of a strings file, entry by entry. Every method answers
// false (or nothing) at the first thing a strings file may not hold.
class StringsParser {
public:
    explicit StringsParser(std::string_view text) : text(text) {}

    std::optional<StringsEntries> entries() {
        StringsEntries entries;
        for (;;) {
            if (!skipSpace()) {
                return std::nullopt;
            }
            if (at == text.size()) {
                return entries;
            }
            auto key = string();
            if (!key || !skipSpace() || at == text.size()) {
                return std::nullopt;
            }
            // `"key";` alone stands for the key as its own value.
            std::optional<std::string> value;
            if (text[at] == ';') {
                value = *key;
            } else {
                if (text[at] != '=') {
                    return std::nullopt;
                }
                ++at;
                if (!skipSpace() || !(value = string()) || !skipSpace() || at == text.size() ||
                    text[at] != ';') {
                    return std::nullopt;
                }
            }
            ++at;
            entries.insert_or_assign(std::move(*key), std::move(*value));
        }
    }

private:
    // Skips white space and comments; false on a comment that never ends.
    bool skipSpace() {
        while (at < text.size()) {
            if (isSpace(text[at])) {
                ++at;
            } else if (text.substr(at, 2) == "//") {
                const auto end = text.find('\n', at);
                at = end == std::string_view::npos ? text.size() : end + 1;
            } else if (text.substr(at, 2) == "/*") {
                const auto end = text.find("*/", at + 2);
                if (end == std::string_view::npos) {
                    return false;
                }
                at = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    std::optional<std::string> string() {
        if (at < text.size() && text[at] == '"') {
            ++at;
            return quoted();
        }
        const auto start = at;
        while (at < text.size() && isUnquoted(text[at])) {
            ++at;
        }
        if (at == start) {
            return std::nullopt;
        }
        return std::string(text.substr(start, at - start));
    }

    // The rest of a quoted string, its closing quote read.
    std::optional<std::string> quoted() {
        std::string result;
        for (;;) {
            const auto stop = text.find_first_of("\"\\", at);
            if (stop == std::string_view::npos) {
                return std::nullopt;
            }
            result.append(text.substr(at, stop - at));
            at = stop + 1;
            if (text[stop] == '"') {
                return result;
            }
            if (!escape(result)) {
                return std::nullopt;
            }
        }
    }

    // Appends the character of the escape after a backslash.
    bool escape(std::string& result) {
        if (at == text.size()) {
            return false;
        }
        const char c = text[at++];
        switch (c) {
        case '"':
        case '\\':
        case '\'':
            result += c;
            return true;
        case 'n':
            result += '\n';
            return true;
        case 't':
            result += '\t';
            return true;
        case 'r':
            result += '\r';
            return true;
        case 'a':
            result += '\a';
            return true;
        case 'b':
            result += '\b';
            return true;
        case 'f':
            result += '\f';
            return true;
        case 'v':
            result += '\v';
            return true;
        case 'u':
        case 'U':
            return unicode(result);
        default:
            return false;
        }
    }

    // Four hex digits, after `\u` or `\U`.
    std::optional<char32_t> codeUnit() {
        if (text.size() - at < 4) {
            return std::nullopt;
        }
        char32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigitValue(text[at++]);
            if (digit < 0) {
                return std::nullopt;
            }
            unit = unit << 4 | static_cast<char32_t>(digit);
        }
        return unit;
    }

    // A character written as UTF-16 code units: one, or a surrogate pair spelt
    // as two escapes.
    bool unicode(std::string& result) {
        auto unit = codeUnit();
        if (!unit || UTF16::IsLowSurrogate(*unit)) {
            return false;
        }
        char32_t character = *unit;
        if (UTF16::IsHighSurrogate(character)) {
            if (text.substr(at, 2) != "\\u" && text.substr(at, 2) != "\\U") {
                return false;
            }
            at += 2;
            const auto low = codeUnit();
            if (!low || !UTF16::IsLowSurrogate(*low)) {
                return false;
            }
            character = UTF16::CharacterOfPair(character, *low);
        }
        UTF8::Append(result, character);
        return true;
    }

    std::string_view text;
    std::size_t at = 0;
};

} // namespace

std::optional<StringsEntries> ParseStrings(std::string_view bytes) {
    // UTF-16 has a byte-order mark; anything else must be UTF-8, with or without one.
    const TextEncoding::MarkedText marked = TextEncoding::ByteOrderMarkOf(bytes);
    if (marked.encoding == nullptr || std::strcmp(marked.encoding, "UTF-8") == 0) {
        if (!UTF8::IsValid(marked.text)) {
            return std::nullopt;
        }
        return StringsParser(marked.text).entries();
    }
    const std::optional<std::string> converted = TextEncoding::ToUTF8(marked.text, marked.encoding);
    if (!converted) {
        return std::nullopt;
    }
    return StringsParser(*converted).entries();
}

StringsEntries ReadStringsFile(const std::string& path) {
    // A strings file is no bigger than an Info.plist and no more trusted, so it
    // is read the same way.
    const auto file = ReadInfoPlistFile(path);
    auto entries = ParseStrings(file.view());
    return entries ? std::move(*entries) : StringsEntries();
}

} // namespace platform
