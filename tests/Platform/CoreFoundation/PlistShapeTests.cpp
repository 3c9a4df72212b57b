/*
 * Checks IsPlistWithinLimits on XML and binary lists built with PlistSamples, running each case
 * and its expected verdict through expectVerdicts. The XML tests probe the depth count against
 * maxPlistNesting, including closing tags hidden in comments or CDATA or written with a space. The
 * binary tests cover lists written by libplist, shared and cyclic references, chain depth, and
 * NULs or lone surrogates in strings. They also cover headers, trailers, references and offsets
 * that cannot be walked.
 */
#include "CoreFoundation/PlistShape.h"

#include "PlistSamples.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

struct ShapeCase {
    const char* what;
    std::string plist;
    bool accepted;
};

// The case's text goes into the failure message, naming the case that broke.
void expectVerdicts(const std::vector<ShapeCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(IsPlistWithinLimits(c.plist), c.accepted) << c.what;
    }
}

} // namespace

TEST(XmlPlistShape, RefusesNestingBeyondTheLimitAndNothingShallower) {
    // The root dictionary is one level, so NestedXmlPlist(n) nests n + 1 deep.
    const auto atLimit = maxPlistNesting - 1;
    expectVerdicts({
        {"plain", XmlPlist(XmlStringEntry("ZQLaunchApp", "App")), true},
        {"at the limit", NestedXmlPlist(atLimit), true},
        {"one past the limit", NestedXmlPlist(atLimit + 1), false},
        {"deep enough to overflow the parser", NestedXmlPlist(200000), false},
        {"many siblings are not depth",
         XmlPlist("<key>k</key><array>" + Repeated("<dict></dict><array/><dict/>", 1000) +
                  "</array>"),
         true},
    });
}

TEST(XmlPlistShape, ClosingTagsTheParserMightNotSeeDoNotLowerTheCount) {
    // maxPlistNesting openings plus the root dictionary already pass the limit, so each case is
    // refused only if the hidden closings are not subtracted.
    const std::string deep = Repeated("<array>", maxPlistNesting);
    // In the expected verdicts, "</array >" does not lower the count, so the 300 openings alone
    // decide. In "an unclosed comment", deep is appended after </plist>, and the root's own
    // closing tags fall inside the comment.
    expectVerdicts({
        {"closings in a comment",
         XmlPlist("<!-- " + Repeated("</array>", 10) + " --><key>k</key>" + deep), false},
        {"closings in CDATA", XmlPlist("<![CDATA[" + Repeated("</array>", 10) + "]]>" + deep),
         false},
        {"closings with a space", XmlPlist("<key>k</key>" + Repeated("<array></array >", 300)),
         false},
        {"openings in a comment still count",
         XmlPlist("<!-- " + Repeated("<dict>", maxPlistNesting) + " -->"), false},
        {"an unclosed comment", XmlPlist("<!-- " + Repeated("</array>", 10)) + deep, false},
    });
}

TEST(BinaryPlistShape, AcceptsWhatLibplistWrites) {
    expectVerdicts({
        {"one string", BinaryPlistWithString("ZQLaunchApp", "Some App.app"), true},
        {"non-ASCII string", BinaryPlistWithString("ZQLaunchApp", "Caf\u00E9 \u2206"), true},
    });
}

TEST(BinaryPlistShape, RefusesCyclesDepthBlowUpAndCutStrings) {
    // Each builder makes a root dictionary {"ZQLaunchApp": <shape>}.
    auto withValue = [](auto makeValue) {
        BinaryPlistBuilder b;
        // root is 0. The dictionary refers to key 1 and to value 2, which makeValue adds next.
        const auto root = b.next();
        b.dictionary({root + 1}, {root + 2});
        b.ascii("ZQLaunchApp");
        makeValue(b);
        return b.bytes(root);
    };
    // Every level refers to the next one twice: 2^levels nodes once expanded.
    auto doubling = [&](unsigned levels) {
        // Each array refers twice to the one after it, so 10 levels expand to 1024 leaves, 20 to
        // about a million, and 64 to 2^64. Yet each list holds only levels + 3 objects.
        return withValue([levels](BinaryPlistBuilder& b) {
            for (unsigned i = 0; i < levels; ++i) {
                b.array({b.next() + 1, b.next() + 1});
            }
            b.ascii("leaf");
        });
    };
    // "array holding itself" refers to its own index, and "value holding the root" refers back to
    // object 0, so both are cycles. The 300-character and 20-unit strings use the long count form,
    // so the NUL check is tried there too.
    expectVerdicts({
        {"shallow chain", NestedBinaryPlist(10), true},
        {"chain at the limit", NestedBinaryPlist(maxPlistNesting - 1), true},
        {"chain past the limit", NestedBinaryPlist(maxPlistNesting), false},
        {"chain that overflows the parser", NestedBinaryPlist(100000), false},
        {"sharing that stays small", doubling(10), true},
        {"sharing past the node limit", doubling(20), false},
        {"sharing that would never finish expanding", doubling(64), false},
        {"array holding itself", withValue([](BinaryPlistBuilder& b) { b.array({b.next()}); }),
         false},
        {"value holding the root", withValue([](BinaryPlistBuilder& b) { b.array({0}); }), false},
        {"ASCII string with a NUL",
         withValue([](BinaryPlistBuilder& b) { b.ascii(std::string("a\0b", 3)); }), false},
        {"long ASCII string",
         withValue([](BinaryPlistBuilder& b) { b.ascii(std::string(300, 'x')); }), true},
        {"UTF-16 string", withValue([](BinaryPlistBuilder& b) { b.utf16(u"Caf\u00E9"); }), true},
        {"UTF-16 string with a NUL",
         withValue([](BinaryPlistBuilder& b) { b.utf16(std::u16string(u"a\0b", 3)); }), false},
        {"long UTF-16 string with a NUL",
         withValue([](BinaryPlistBuilder& b) { b.utf16(std::u16string(20, u'\0')); }), false},
    });
}

TEST(BinaryPlistShape, RefusesUTF16StringsWithALoneSurrogate) {
    auto withText = [](std::u16string_view text) {
        // The value is object 2, a UTF-16 string holding the units exactly as given, so a lone
        // surrogate reaches the bytes unpaired.
        BinaryPlistBuilder b;
        b.dictionary({1}, {2});
        b.ascii("ZQLaunchApp");
        b.utf16(text);
        return b.bytes();
    };
    expectVerdicts({
        {"surrogate pair", withText(u"smile \U0001F600"), true},
        {"high surrogate inside", withText(u"hel\xD800lo"), false},
        {"low surrogate inside", withText(u"hel\xDC00lo"), false},
        {"high surrogate last", withText(u"hello\xD800"), false},
        {"pair in the wrong order", withText(u"\xDE00\xD83D"), false},
        {"two high surrogates", withText(u"\xD83D\xD83D\xDE00"), false},
    });
}

TEST(BinaryPlistShape, RefusesListsItCannotWalk) {
    BinaryPlistBuilder b;
    b.dictionary({1}, {2});
    b.ascii("ZQLaunchApp");
    b.ascii("App");
    // good has three objects: the dictionary at 8 (marker, then references at 9 to 12 and 13 to
    // 16), the key at 17, and "App" at 29. A 12-byte offset table and the trailer follow, 77 bytes
    // in all.
    const std::string good = b.bytes();
    auto withByte = [&](std::size_t at, char byte) {
        std::string bad = good;
        bad[at] = byte;
        return bad;
    };
    // Within the trailer, +6 is the offset width, +7 the reference width, +15 the low byte of the
    // object count (3), and +23 the low byte of the top object (0).
    const auto trailer = good.size() - 32;
    // Byte 13 starts the value reference, so writing 7 there makes it 0x07000002. Setting byte 8
    // to 0xDE gives the dictionary 14 pairs. Setting the last byte of the first table entry to 2
    // places object 0 inside "bplist00".
    expectVerdicts({
        {"intact", good, true},
        {"only the magic", "bplist00", false},
        {"other version", withByte(7, '1'), false},
        {"truncated", good.substr(0, good.size() - 1), false},
        {"zero offset width", withByte(trailer + 6, 0), false},
        {"reference width of nine", withByte(trailer + 7, 9), false},
        {"top object past the count", withByte(trailer + 23, 3), false},
        {"more objects than the table holds", withByte(trailer + 15, 100), false},
        {"reference past the count", withByte(9 + 4, 7), false},
        {"count running past the objects", withByte(8, static_cast<char>(0xDE)), false},
        {"object offset inside the header", withByte(good.size() - 32 - 12 + 3, 2), false},
    });
}
