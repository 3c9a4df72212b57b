/*
 * Checks that integers become decimal text the same way through aString::GetFromInteger,
 * aString::GetFromUnsignedInteger and aInteger::toString, comparing bytes through BytesOf. It also
 * checks that aInteger instances join the shared object count and receive distinct ids.
 */
#include "aInteger.h"

#include "StringBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST(IntegerText, SignedValues) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {10, "10"},
        {100, "100"},
        {-305, "-305"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BytesOf(aString::GetFromInteger(c.value)), c.text);
        EXPECT_EQ(BytesOf(aInteger(c.value).toString()), c.text);
    }
    // INT_MIN needs a sign and ten digits, so its text is 11 bytes, with no terminator counted in
    // the length.
    EXPECT_EQ(aString::GetFromInteger(INT_MIN).getLength(), 11u);
    EXPECT_EQ(BytesOf(aInteger().toString()), "0");
}

TEST(IntegerText, UnsignedValues) {
    struct Case {
        unsigned value;
        const char* text;
    } cases[] = {
        {0u, "0"},
        {7u, "7"},
        {2147483648u, "2147483648"},
        {UINT_MAX, "4294967295"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BytesOf(aString::GetFromUnsignedInteger(c.value)), c.text);
    }
}

TEST(IntegerText, BoxedIntegerIsCountedLikeEveryObject) {
    const long long integers = aInteger::objectCount;
    {
        aInteger a(-42);
        aInteger b(a);
        EXPECT_EQ(aInteger::objectCount, integers + 2);
        EXPECT_NE(a.id, b.id);
        EXPECT_EQ(BytesOf(b.toString()), "-42");
    }
    // Both objects are destroyed at the closing brace, so the count returns to where it began.
    EXPECT_EQ(aInteger::objectCount, integers);
}
