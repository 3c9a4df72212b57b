#include "MacRomanName.h"

#include "CFText.h"
#include "CoreFoundation/CoreFoundation.h"
#include "Files/Files.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* allowedCharacters =
    "a name may hold ASCII letters, digits and punctuation, and the accented Latin "
    "letters and symbols of Mac Roman (such as é, ü, ñ, ß, ©, €)";

// The Mac Roman form of `text`, or nothing when it has none. Mac Roman never
// takes more bytes than UTF-8, so the text's size is room enough.
std::optional<std::string> macRoman(const std::string& text) {
    const CFOwned<CFStringRef> string = MakeString(text);
    if (!string) {
        return std::nullopt;
    }
    std::string converted(text.size() + 1, '\0');
    const bool converts =
        CFStringGetCString(string.get(), converted.data(), static_cast<CFIndex>(converted.size()),
                           kCFStringEncodingMacRoman);
    if (!converts) {
        return std::nullopt;
    }
    converted.resize(std::strlen(converted.c_str()));
    return converted;
}

std::size_t characterLength(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// "'ł' (U+0142)"; a control character only by its number, so that a message
// stays one line.
std::string described(const std::string& character) {
    if (!MakeString(character)) {
        return "a byte that is not UTF-8";
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(character.data());
    unsigned long code =
        character.size() == 1 ? bytes[0] : bytes[0] & (0xFFu >> (character.size() + 1));
    for (std::size_t i = 1; i < character.size(); ++i) {
        code = (code << 6) | (bytes[i] & 0x3Fu);
    }
    char number[16];
    std::snprintf(number, sizeof number, "U+%04lX", code);
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    return control ? std::string("the control character ") + number
                   : "'" + character + "' (" + number + ")";
}

} // namespace

std::optional<std::string> MacNameProblem(const std::string& name) {
    if (std::optional<std::string> converted = macRoman(name)) {
        if (converted->size() > kFSSpecMaxNameLength) {
            return "is longer than " + std::to_string(kFSSpecMaxNameLength) +
                   " bytes in Mac Roman, the longest name the launcher finds";
        }
        return std::nullopt;
    }
    // Growing prefixes, so that a letter and the accent after it are judged
    // together, as the conversion composes them.
    for (std::size_t end = 0; end < name.size();) {
        const std::size_t start = end;
        end = std::min(name.size(), end + characterLength(static_cast<unsigned char>(name[end])));
        if (!macRoman(name.substr(0, end))) {
            return "has " + described(name.substr(start, end - start)) +
                   ", which Mac Roman lacks: " + allowedCharacters;
        }
    }
    return "cannot be written in Mac Roman: " + std::string(allowedCharacters);
}
