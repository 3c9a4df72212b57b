// Letter case is folded for ASCII letters only: the punctuation beside them in
// the code table and the bytes of other characters stay as they are.
#include "Support/AsciiCase.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace platform;

TEST(AsciiCase, ComparesIgnoringTheCaseOfAsciiLettersOnly) {
    const struct {
        std::string_view a;
        std::string_view b;
        bool same;
    } cases[] = {
        {"LocalHost", "localhost", true},
        {"FILE:", "file:", true},
        {"", "", true},
        {"utf-8", "UTF-8", true},
        {"[", "{", false}, // 0x5B and 0x7B differ by the case bit alone
        {"@", "`", false},
        {"\xC3\xA9", "\xC3\x89", false}, // é and É are no ASCII letters
        {"host", "hosts", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AsciiCase::SameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    }
    EXPECT_EQ(AsciiCase::Upper('z'), 'Z');
    EXPECT_EQ(AsciiCase::Upper('{'), '{');
    EXPECT_EQ(AsciiCase::Lower('\xC9'), '\xC9');
    EXPECT_TRUE(AsciiCase::IsLetter('q'));
    EXPECT_FALSE(AsciiCase::IsLetter('\xE9'));
}
