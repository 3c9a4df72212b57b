/*
 * Tests InfoDictionary::Parse and InfoDictionary::Read. A plist in XML or binary form, in whatever
 * encoding its byte-order mark or XML declaration names, becomes CF objects reached through
 * valueOf by exact top-level key. Malformed input, nesting past maxPlistNesting, an unknown
 * encoding, text that does not fit its encoding, or a file over maxInfoPlistSize all yield a
 * dictionary with no keys. The helpers build inputs: declaring rewrites the declared encoding,
 * utf16Plist and inUTF16 re-encode ASCII-framed XML as UTF-16, and textOf reads a value back as
 * UTF-8. Refusal is checked as a null valueOf result.
 */
#include "CoreFoundation/InfoDictionary.h"

#include "CoreFoundation/InfoPlistFile.h"
#include "CoreFoundation/PlistShape.h"
#include "PlistSamples.h"
#include "ScratchFolder.h"
#include "StringBytes.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

using namespace platform;

namespace {

// The value's text when it is a string, for comparison.
std::string textOf(CFTypeRef value) {
    // The 64-byte buffer sets what textOf can compare: strings of 64 bytes or more, values that
    // are not strings, and strings with an inner NUL all come back as "<not a string>", because
    // CFStringGetCString refuses each of them.
    char buffer[64];
    return CFStringGetCString(static_cast<CFStringRef>(value), buffer, sizeof buffer,
                              kCFStringEncodingUTF8)
               ? buffer
               : "<not a string>";
}

// `xml` with its declaration naming `encoding` instead of UTF-8.
std::string declaring(std::string_view encoding, std::string xml) {
    const std::string utf8 = "encoding=\"UTF-8\"";
    // Precondition: xml must contain exactly encoding="UTF-8". Otherwise find returns npos and
    // std::string::replace throws std::out_of_range.
    return xml.replace(xml.find(utf8), utf8.size(), "encoding=\"" + std::string(encoding) + "\"");
}

// The XML plist whose "ZQLaunchApp" is `value`, in UTF-16 with its mark; the
// rest of its text is ASCII.
std::string utf16Plist(std::u16string_view value, std::endian order) {
    const std::string xml = declaring("UTF-16", XmlPlist(XmlStringEntry("ZQLaunchApp", "@")));
    // The value is spliced in where '@' sits. The XML around it is widened byte for byte into
    // UTF-16 code units by the iterator constructor, which is correct only because that text is
    // ASCII.
    const auto at = xml.find('@');
    std::u16string text(xml.begin(), xml.begin() + static_cast<std::ptrdiff_t>(at));
    text += value;
    text.append(xml.begin() + static_cast<std::ptrdiff_t>(at) + 1, xml.end());
    return UTF16WithMark(text, order);
}

// An ASCII plist in UTF-16, as a little-endian file with its mark holds it.
std::string inUTF16(std::string_view ascii) {
    // The same byte-for-byte widening as utf16Plist, so the input must be pure ASCII.
    return UTF16WithMark(std::u16string(ascii.begin(), ascii.end()), std::endian::little);
}

} // namespace

TEST(InfoDictionaryParse, GivesEachValueAsAnObjectOfItsKind) {
    const auto info = InfoDictionary::Parse(
        XmlPlist("<key>CFBundleName</key><string>Demo</string>"
                 "<key>Count</key><integer>3</integer><key>Ratio</key><real>0.5</real>"
                 "<key>Flag</key><true/><key>When</key><date>2001-01-01T00:00:00Z</date>"
                 "<key>Blob</key><data>AAEC</data><key>List</key><array><string>a</string></array>"
                 "<key>Nested</key><dict><key>Inner</key><string>x</string></dict>"));
    // Each key is paired with the CF type its element must produce; integer and real both become
    // CFNumber.
    const struct {
        const char* key;
        CFTypeID type;
    } cases[] = {
        {"CFBundleName", CFStringGetTypeID()}, {"Count", CFNumberGetTypeID()},
        {"Ratio", CFNumberGetTypeID()},        {"Flag", CFBooleanGetTypeID()},
        {"When", CFDateGetTypeID()},           {"Blob", CFDataGetTypeID()},
        {"List", CFArrayGetTypeID()},          {"Nested", CFDictionaryGetTypeID()},
    };
    for (const auto& c : cases) {
        const CFTypeRef value = info.valueOf(c.key);
        ASSERT_NE(value, nullptr) << c.key;
        EXPECT_EQ(CFGetTypeID(value), c.type) << c.key;
    }
    EXPECT_EQ(textOf(info.valueOf("CFBundleName")), "Demo");
    const auto list = static_cast<CFArrayRef>(info.valueOf("List"));
    ASSERT_EQ(CFArrayGetCount(list), 1);
    EXPECT_EQ(textOf(CFArrayGetValueAtIndex(list, 0)), "a");
    // "Inner" exists only inside Nested, so valueOf does not descend into nested dictionaries.
    EXPECT_EQ(info.valueOf("Inner"), nullptr) << "only top-level keys are keys";
    EXPECT_EQ(info.valueOf("cfbundlename"), nullptr) << "keys match exactly";
}

TEST(InfoDictionaryParse, ContainersAndBooleansCarryTheirValues) {
    const auto info = InfoDictionary::Parse(XmlPlist(
        "<key>Yes</key><true/><key>No</key><false/>"
        "<key>Types</key><array><dict><key>Name</key><string>Note</string>"
        "<key>Extensions</key><array><string>a</string><integer>2</integer><string>c</string>"
        "</array></dict><string>loose</string></array>"));
    EXPECT_TRUE(CFBooleanGetValue(static_cast<CFBooleanRef>(info.valueOf("Yes"))));
    EXPECT_FALSE(CFBooleanGetValue(static_cast<CFBooleanRef>(info.valueOf("No"))));
    // CFBooleanGetValue gives false for a string passed in a boolean's place and for null, so a
    // false reading alone does not prove the value was <false/>.
    EXPECT_FALSE(CFBooleanGetValue(reinterpret_cast<CFBooleanRef>(CFSTR("true"))));
    EXPECT_FALSE(CFBooleanGetValue(nullptr));

    const auto types = static_cast<CFArrayRef>(info.valueOf("Types"));
    ASSERT_EQ(CFArrayGetCount(types), 2);
    EXPECT_EQ(textOf(CFArrayGetValueAtIndex(types, 1)), "loose");
    // Types holds a dictionary and then a loose string; the mixed-kind Extensions array shows that
    // arrays keep an integer among strings in order.
    const auto entry = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(types, 0));
    ASSERT_EQ(CFGetTypeID(entry), CFDictionaryGetTypeID());
    EXPECT_EQ(CFDictionaryGetCount(entry), 2);
    EXPECT_EQ(textOf(CFDictionaryGetValue(entry, CFSTR("Name"))), "Note");
    EXPECT_EQ(CFDictionaryGetValue(entry, CFSTR("name")), nullptr) << "keys match exactly";
    const auto extensions =
        static_cast<CFArrayRef>(CFDictionaryGetValue(entry, CFSTR("Extensions")));
    ASSERT_EQ(CFArrayGetCount(extensions), 3);
    EXPECT_EQ(textOf(CFArrayGetValueAtIndex(extensions, 2)), "c");
    EXPECT_EQ(CFGetTypeID(CFArrayGetValueAtIndex(extensions, 1)), CFNumberGetTypeID());

    // Asked of something else, they answer nothing.
    EXPECT_EQ(CFDictionaryGetValue(reinterpret_cast<CFDictionaryRef>(types), CFSTR("Name")),
              nullptr);
    // A dictionary used as a key, or a dictionary asked for its array count, gives null or 0
    // rather than failing.
    EXPECT_EQ(CFDictionaryGetValue(entry, CFArrayGetValueAtIndex(types, 0)), nullptr);
    EXPECT_EQ(CFDictionaryGetCount(nullptr), 0);
    EXPECT_EQ(CFArrayGetCount(reinterpret_cast<CFArrayRef>(entry)), 0);
}

TEST(InfoDictionaryParse, ReadsXmlAndBinaryAlike) {
    // The name mixes a non-ASCII letter with & and <, which are markup in XML; the XML and binary
    // forms must both read back as the same UTF-8.
    const std::string name = "Caf\u00E9 & <Tea>.app";
    for (const auto& plist : {XmlPlist(XmlStringEntry("ZQLaunchApp", name)),
                              BinaryPlistWithString("ZQLaunchApp", name)}) {
        EXPECT_EQ(textOf(InfoDictionary::Parse(plist).valueOf("ZQLaunchApp")), name);
    }
}

TEST(InfoDictionaryParse, KeepsANulInsideAStringSoTheConversionCanRefuseIt) {
    const auto info =
        InfoDictionary::Parse(XmlPlist(XmlStringEntry("ZQLaunchApp", std::string("a\0b", 3))));
    // The value exists and is a CFString with the NUL kept inside. textOf gives the sentinel only
    // because CFStringGetCString refuses the inner NUL.
    EXPECT_EQ(textOf(info.valueOf("ZQLaunchApp")), "<not a string>");
    ASSERT_NE(info.valueOf("ZQLaunchApp"), nullptr);
    EXPECT_EQ(CFGetTypeID(info.valueOf("ZQLaunchApp")), CFStringGetTypeID());
}

TEST(InfoDictionaryParse, HasNoKeysForAnythingButAWellFormedDictionary) {
    const std::string complete = XmlPlist(XmlStringEntry("ZQLaunchApp", "App"));
    // libplist aborts the process when it reads a dictionary key holding a NUL.
    BinaryPlistBuilder keyWithNul;
    // This list is built by hand in binary form because the case needs a UTF-16 key holding a NUL.
    // Parse must come back with no keys here rather than let the process abort.
    keyWithNul.dictionary({1, 2}, {3, 3});
    keyWithNul.utf16(std::u16string(u"a\0b", 3));
    keyWithNul.ascii("ZQLaunchApp");
    keyWithNul.ascii("App");
    const struct {
        const char* what;
        std::string plist;
    } cases[] = {
        {"empty", ""},
        {"not a plist", "hello"},
        {"unclosed dictionary", complete.substr(0, complete.find("</dict>"))},
        {"root is an array",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>ZQLaunchApp</string>"
         "</array></plist>"},
        {"binary cut short", BinaryPlistWithString("ZQLaunchApp", "App").substr(0, 20)},
        {"nested too deep", NestedXmlPlist(200000)},
        {"UTF-16 key with a NUL", keyWithNul.bytes()},
    };
    // Each input must leave ZQLaunchApp absent; the cases include a 20-byte cut of a binary plist
    // and nesting 200000 deep.
    for (const auto& c : cases) {
        EXPECT_EQ(InfoDictionary::Parse(c.plist).valueOf("ZQLaunchApp"), nullptr) << c.what;
    }
}

TEST(InfoDictionaryParse, ReadsXmlInTheEncodingItsMarkOrDeclarationNames) {
    // The name holds a two-byte and a three-byte UTF-8 character, so each encoding path must
    // convert multibyte text.
    const std::string name = "Caf\u00E9 \u2206";
    const std::string utf8Mark = "\xEF\xBB\xBF";
    // A mark selects UTF-8 or UTF-16 in either byte order; otherwise the declaration decides,
    // matched without regard to case and in either kind of quote. When both are present the mark
    // wins, so a UTF-8 mark with an ISO-8859-1 declaration still reads as UTF-8. The smile
    // character needs a surrogate pair in UTF-16.
    const struct {
        const char* what;
        std::string plist;
        std::string expected;
    } cases[] = {
        {"UTF-8 with a byte-order mark", utf8Mark + XmlPlist(XmlStringEntry("ZQLaunchApp", name)),
         name},
        {"UTF-16, little-endian", utf16Plist(u"Caf\u00E9 \u2206", std::endian::little), name},
        {"UTF-16, big-endian", utf16Plist(u"Caf\u00E9 \u2206", std::endian::big), name},
        {"UTF-16 with a character beyond 16 bits",
         utf16Plist(u"smile \U0001F600", std::endian::little), "smile \U0001F600"},
        {"ISO-8859-1", declaring("ISO-8859-1", XmlPlist(XmlStringEntry("ZQLaunchApp", "caf\xE9"))),
         "caf\u00E9"},
        {"windows-1252, named in another case",
         declaring("Windows-1252", XmlPlist(XmlStringEntry("ZQLaunchApp", "\x80uro"))),
         "\u20ACuro"},
        {"declaration in single quotes",
         "<?xml version='1.0' encoding='ISO-8859-1'?><plist version='1.0'><dict>" +
             XmlStringEntry("ZQLaunchApp", "caf\xE9") + "</dict></plist>",
         "caf\u00E9"},
        {"the mark outranks the declaration",
         utf8Mark + declaring("ISO-8859-1", XmlPlist(XmlStringEntry("ZQLaunchApp", name))), name},
    };
    // Comparing through textOf makes a refused or missing value show as "<not a string>" in the
    // failure message.
    for (const auto& c : cases) {
        EXPECT_EQ(textOf(InfoDictionary::Parse(c.plist).valueOf("ZQLaunchApp")), c.expected)
            << c.what;
    }
}

TEST(InfoDictionaryParse, HasNoKeysWhenTheEncodingIsUnknownOrTheTextIsNotInIt) {
    const std::string plain = XmlPlist(XmlStringEntry("ZQLaunchApp", "App"));
    // Encoding names with an iconv "//" suffix, or that look like a path, must be refused rather
    // than taken as known encodings. UTF-16 with a lone surrogate, UTF-16 given an odd trailing
    // byte, and a UTF-16 declaration on UTF-8 bytes with no mark also yield no keys.
    const struct {
        const char* what;
        std::string plist;
    } cases[] = {
        {"encoding iconv does not know", declaring("x-no-such-encoding", plain)},
        {"encoding name with an iconv suffix", declaring("ISO-8859-1//IGNORE", plain)},
        {"encoding name that is a path", declaring("/tmp/module", plain)},
        {"UTF-16 with a lone surrogate", utf16Plist(u"hel\xD800lo", std::endian::little)},
        {"UTF-16 cut inside a character",
         utf16Plist(u"App", std::endian::big) + std::string(1, '\0')},
        {"declared UTF-16 without a mark", declaring("UTF-16", plain)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InfoDictionary::Parse(c.plist).valueOf("ZQLaunchApp"), nullptr) << c.what;
    }
}

TEST(InfoDictionaryParse, NestingLimitHoldsForTheConvertedText) {
    // The root dictionary is one level, so NestedXmlPlist(n) nests n + 1 deep.
    const auto atLimit = maxPlistNesting - 1;
    EXPECT_NE(InfoDictionary::Parse(inUTF16(NestedXmlPlist(atLimit))).valueOf("ZQLaunchApp"),
              nullptr);
    EXPECT_EQ(InfoDictionary::Parse(inUTF16(NestedXmlPlist(atLimit + 1))).valueOf("ZQLaunchApp"),
              nullptr);
    // Deep enough to overflow the parser's stack.
    EXPECT_EQ(InfoDictionary::Parse(inUTF16(NestedXmlPlist(200000))).valueOf("ZQLaunchApp"),
              nullptr);
}

TEST(InfoDictionaryRead, SizeLimitCountsTheFileAsItIs) {
    ScratchFolder folder;
    const auto path = folder.path() / "Info.plist";
    // padded inserts size / comment.size() copies of the comment before the first <key>. The file
    // therefore carries at most size bytes of comments on top of the plain plist.
    const auto padded = [](std::size_t size, const std::string& padding) {
        const std::string plain = XmlPlist(XmlStringEntry("ZQLaunchApp", "App"));
        const std::string comment = "<!--" + padding + "-->";
        std::string plist = plain;
        plist.insert(plain.find("<key>"), Repeated(comment, size / comment.size()));
        return plist;
    };
    // Latin-1 that just fits, though it doubles in UTF-8.
    WriteFile(path,
              declaring("ISO-8859-1", padded(maxInfoPlistSize - 1024, Repeated("\xE9", 100))));
    EXPECT_NE(InfoDictionary::Read(path).valueOf("ZQLaunchApp"), nullptr);
    // UTF-16 too large as a file, though its UTF-8 would fit.
    WriteFile(path, inUTF16(padded(maxInfoPlistSize / 2 + 1024, Repeated(" ", 100))));
    EXPECT_EQ(InfoDictionary::Read(path).valueOf("ZQLaunchApp"), nullptr);
}
