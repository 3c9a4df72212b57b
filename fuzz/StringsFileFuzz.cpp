// Arbitrary bytes as a strings file: no crash, no leak, and whatever parses
// is UTF-8 that, written out again with every escape, reads back the same.
#include "CoreFoundation/InfoDictionary.h"
#include "CoreFoundation/StringsFile.h"
#include "FuzzCheck.h"
#include "Support/UTF8.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

using namespace platform;

namespace {

void appendUnit(std::string& out, char32_t unit) {
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\U%04X", static_cast<unsigned>(unit));
    out += escape;
}

// `text` quoted, with quotes and backslashes escaped and every character
// beyond ASCII written as UTF-16 escapes.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const UTF8::Decoded decoded = UTF8::Decode(text, at);
        FUZZ_CHECK(decoded.valid);
        at += decoded.length;
        const char32_t c = decoded.character;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x10000) {
            appendUnit(out, c);
        } else {
            appendUnit(out, 0xD800 + ((c - 0x10000) >> 10));
            appendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries = ParseStrings(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!entries) {
        return 0;
    }
    std::string written = "// written again\n";
    for (const auto& [key, value] : *entries) {
        written += quoted(key) + " /* = */ = " + quoted(value) + ";\n";
    }
    FUZZ_CHECK(ParseStrings(written) == entries);

    // As a localization's info dictionary, every key answers its own value.
    const InfoDictionary info = InfoDictionary::OfStrings(*entries);
    for (const auto& [key, value] : *entries) {
        char buffer[64];
        CFTypeRef answer = info.valueOf(key);
        FUZZ_CHECK(CFGetTypeID(answer) == CFStringGetTypeID());
        if (value.size() < sizeof buffer && value.find('\0') == std::string::npos) {
            FUZZ_CHECK(CFStringGetCString(static_cast<CFStringRef>(answer), buffer, sizeof buffer,
                                          kCFStringEncodingUTF8) &&
                       value == buffer);
        }
    }
    return 0;
}
