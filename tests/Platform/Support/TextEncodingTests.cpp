/*
 * Checks TextEncoding::ToUTF8, which turns bytes in a named encoding into UTF-8. It answers
 * nullopt when the name is unknown or the bytes are not valid text in that encoding.
 */
#include "Support/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(TextEncoding, ConvertsWhatIconvKnows) {
    const struct {
        const char* encoding;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"UTF-16LE", std::string("c\0a\0f\0\xE9\0", 8), "caf\xC3\xA9"},
        {"UTF-16BE", std::string("\0c\0a\0f\0\xE9", 8), "caf\xC3\xA9"},
        {"UTF-16BE", std::string("\xD8\x3D\xDE\x00", 4), "\xF0\x9F\x98\x80"},
        {"ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
        {"UTF-8", "", ""},
        // Far more output than input: the buffer grows.
        {"ISO-8859-1", std::string(5000, '\xE9'),
         [] {
             std::string s;
             // Each Latin-1 0xE9 becomes two UTF-8 bytes, so 5000 input bytes become 10000 output
             // bytes.
             for (int i = 0; i < 5000; ++i) {
                 s += "\xC3\xA9";
             }
             return s;
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextEncoding::ToUTF8(c.bytes, c.encoding), c.utf8) << c.encoding;
    }
}

TEST(TextEncoding, RefusesWhatIsNotTextInTheEncoding) {
    const struct {
        const char* encoding;
        std::string bytes;
    } cases[] = {
        {"NO-SUCH-ENCODING", "abc"},
        {"UTF-16LE", std::string("a\0b", 3)},             // cut short
        {"UTF-16LE", std::string("\x00\xD8\x41\x00", 4)}, // lone surrogate
        {"UTF-8", "\xC3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextEncoding::ToUTF8(c.bytes, c.encoding), std::nullopt) << c.encoding;
    }
}
