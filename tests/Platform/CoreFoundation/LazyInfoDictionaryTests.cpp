// The Info.plist read a key at a time, or converted whole from its entries, must
// answer what the parser reads, and refuse what it refuses.
#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/InfoDictionary.h"
#include "CoreFoundation/PlistShape.h"
#include "CoreFoundation/XmlPlistEntries.h"
#include "PlistSamples.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;

namespace {

// Whether `value` is what the parser read as `node`: same kind, same text, same
// items in the same order.
bool isNode(CFTypeRef value, plist_t node) {
    // Dispatches on the node's kind. Strings are compared on their UTF-8 bytes, with the length
    // included so inner NULs count. Booleans are compared by identity with the two shared
    // constants. Numbers, dates and data are compared only by type. Arrays and dictionaries are
    // compared recursively, item by item, in order.
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // CFObjectAs gives null when value is not of that type, so a mismatched kind fails here
        // instead of being read as a string.
        const auto* string = CFObjectAs<__CFString>(value, CFTypeIDs::string);
        return string != nullptr && string->utf8 == std::string_view(text, length);
    }
    case PLIST_BOOLEAN: {
        std::uint8_t yes = 0;
        plist_get_bool_val(node, &yes);
        // The value must be the kCFBooleanTrue or kCFBooleanFalse object itself; no other object
        // counts.
        return value == (yes != 0 ? kCFBooleanTrue : kCFBooleanFalse);
    }
    // Numeric values themselves are not compared, only that a CFNumber was produced.
    case PLIST_UINT:
    case PLIST_REAL:
        return CFGetTypeID(value) == CFNumberGetTypeID();
    case PLIST_DATE:
        return CFGetTypeID(value) == CFDateGetTypeID();
    case PLIST_DATA:
        return CFGetTypeID(value) == CFDataGetTypeID();
    case PLIST_ARRAY: {
        const auto* array = CFObjectAs<__CFArray>(value, CFTypeIDs::array);
        // Sizes are checked first, so the loop below can index both sides without running past
        // either.
        if (array == nullptr || array->values.size() != plist_array_get_size(node)) {
            return false;
        }
        for (std::uint32_t i = 0; i < array->values.size(); ++i) {
            if (!isNode(array->values[i], plist_array_get_item(node, i))) {
                return false;
            }
        }
        return true;
    }
    case PLIST_DICT: {
        const auto* dictionary = CFObjectAs<__CFDictionary>(value, CFTypeIDs::dictionary);
        if (dictionary == nullptr || dictionary->entries.size() != plist_dict_get_size(node)) {
            return false;
        }
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        bool same = true;
        // Entries are walked in the order the libplist iterator yields them, so the same keys in a
        // different order fail. Once same turns false, && skips isNode, but the loop still
        // advances and frees every key.
        for (const auto& [name, item] : dictionary->entries) {
            char* key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iterator, &key, &child);
            same = same && key != nullptr && name == key && isNode(item, child);
            std::free(key);
        }
        std::free(iterator);
        return same;
    }
    default:
        return false;
    }
}

// The deleter lets unique_ptr hand the parsed tree back to plist_free.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

// Each key of `plist` as the parser reads it, and `extra` keys it may not have,
// looked up alone in a fresh reading; and all keys, in another: the parser's
// values, or nothing where the parser refuses the list.
void expectAsParsed(const std::string& plist, const std::string& what,
                    const std::vector<std::string>& extra = {}) {
    plist_t parsed = nullptr;
    plist_from_memory(plist.data(), static_cast<std::uint32_t>(plist.size()), &parsed);
    const std::unique_ptr<void, PlistFree> root(parsed);
    // When libplist does not give a dictionary root, every key must come back absent and the whole
    // conversion must be empty.
    const bool isDictionary = root && plist_get_node_type(root.get()) == PLIST_DICT;

    // The checked keys are the extras plus every key the whole conversion produced. A key listed
    // twice is only checked twice, which is harmless.
    std::vector<std::string> keys = extra;
    const auto whole = InfoDictionary::Parse(plist);
    const auto& all = whole.asCFDictionary();
    for (const auto& [key, value] : all.entries) {
        keys.push_back(key);
    }
    for (const auto& key : keys) {
        // A fresh Parse for each key makes each lookup the first thing asked of a new
        // InfoDictionary. This exercises the single-key path apart from the whole conversion.
        const auto single = InfoDictionary::Parse(plist);
        const CFTypeRef value = single.valueOf(key);
        const plist_t node = isDictionary ? plist_dict_get_item(root.get(), key.c_str()) : nullptr;
        EXPECT_TRUE(node != nullptr ? isNode(value, node) : value == nullptr)
            << what << ": " << key;
    }
    // The whole conversion must match the parser's root, including entry order; when the parser
    // gives no dictionary, it must have no entries.
    EXPECT_TRUE(isDictionary ? isNode(&all, root.get()) : all.entries.empty()) << what;
}

// Three identical document-type dictionaries inside an array give the reader nested containers and
// repeated keys at a lower level.
const std::string documentTypes =
    "<key>CFBundleDocumentTypes</key><array>" +
    Repeated("<dict><key>CFBundleTypeName</key><string>Note</string>"
             "<key>CFBundleTypeExtensions</key><array><string>note</string></array>"
             "<key>LSTypeIsPackage</key><false/></dict>",
             3) +
    "</array>";

// Lists the reader takes without the parser, each with the forms it must read
// as the parser does.
const struct {
    const char* what;
    std::string plist;
} plainLists[] = {
    {"every kind of value",
     XmlPlist("<key>S</key><string>Demo</string><key>I</key><integer>3</integer>"
              "<key>R</key><real>0.5</real><key>T</key><true/><key>F</key><false/>"
              "<key>D</key><date>2001-01-01T00:00:00Z</date><key>B</key><data>AAEC</data>"
              "<key>A</key><array><string>a</string><integer>2</integer></array>"
              "<key>N</key><dict><key>Inner</key><string>x</string></dict>" +
              documentTypes)},
    {"a key given twice", XmlPlist("<key>K</key><string>first</string><key>Other</key><true/>"
                                   "<key>K</key><array><string>second</string></array>")},
    {"a key where a value belongs", XmlPlist("<key>K</key><key>value</key><key>L</key><true/>")},
    {"empty elements",
     XmlPlist("<key>S</key><string/><key>V</key><key/><key>A</key><array/><key>D</key><dict/>"
              "<key>I</key><integer/><key>After</key><string>x</string>")},
    {"the five named entities",
     XmlPlist("<key>S</key><string>&lt;a&gt; &amp; &quot;b&quot; &apos;c&apos;</string>")},
    {"comments, spaces and attributes between and in tags",
     XmlPlist("<!-- before --><key>S</key>\n\t<!-- between -->\n<string a=\"1>2\" >x</string >"
              "<key>T</key><true></true><key>I</key><integer> 4 </integer>"
              "<key>E</key><dict ><key>A</key><string>1</string></dict >")},
    {"no plist element", "<dict><key>S</key><string>x</string></dict>"},
    {"a DOCTYPE and a declaration with quoted markers",
     "<?xml version=\"1.0\" x=\"?>\"?><!DOCTYPE plist PUBLIC \"a>\" \"b\">"
     "<plist version=\"1.0\"><dict><key>S</key><string>x</string></dict></plist>"},
    {"spaces in keys and values", XmlPlist("<key> K </key><string>\n x \n</string>")},
};

} // namespace

TEST(LazyInfoDictionary, AKeyLookedUpAloneIsTheParsersValue) {
    for (const auto& c : plainLists) {
        // PlainXmlPlistEntries returning true means the text falls within what the lazy reader
        // takes without the parser. The extras "Missing", "Inner" (only nested), "value" (key text
        // in a value's place), "s" (another case of "S") and "" must each be absent or match the
        // parser.
        EXPECT_TRUE(PlainXmlPlistEntries(c.plist)) << c.what << ": read by the parser";
        expectAsParsed(c.plist, c.what, {"Missing", "Inner", "value", "s", ""});
    }
}

TEST(LazyInfoDictionary, FormsOnlyTheParserReadsGoToIt) {
    // Each case uses a form the plain reader must not take itself, so PlainXmlPlistEntries must
    // return false and the parser decides. "S&T" is checked as an extra because the
    // entity-in-a-key case decodes to it.
    const struct {
        const char* what;
        std::string plist;
    } cases[] = {
        {"a '<' inside a comment", XmlPlist("<!-- <dict> --><key>S</key><string>x</string>")},
        {"a '<' inside a quoted attribute", XmlPlist("<key>S</key><string a=\"<\">x</string>")},
        {"numeric character reference", XmlPlist("<key>S</key><string>&#169;</string>")},
        {"CDATA in a value", XmlPlist("<key>S</key><string><![CDATA[<x>]]></string>")},
        {"comment in a value", XmlPlist("<key>S</key><string>a<!-- c -->b</string>")},
        {"entity in a key", XmlPlist("<key>S&amp;T</key><string>x</string>")},
        {"NUL in a key", XmlPlist(std::string("<key>S") + '\0' + "T</key><string>x</string>")},
        {"unknown entity name that the parser takes by its start",
         XmlPlist("<key>S</key><string>&ampere;</string>")},
        {"ampersand ending a value", XmlPlist("<key>S</key><string>a&</string>")},
        {"DOCTYPE with declarations", "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><dict>"
                                      "<key>S</key><string>x</string></dict></plist>"},
        {"text the root's end leaves unread",
         XmlPlist("<key>S</key><string>x</string>") + "<junk & <<"},
        {"root closed while empty", "<plist><dict/><key>S</key><string>x</string></plist>"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(PlainXmlPlistEntries(c.plist)) << c.what;
        expectAsParsed(c.plist, c.what, {"S", "S&T"});
    }
}

TEST(LazyInfoDictionary, RefusesWhatTheParserRefuses) {
    const std::string wellFormed = XmlPlist(XmlStringEntry("ZQLaunchApp", "App") + documentTypes);
    // Replaces the first occurrence of what. It must occur, or find gives npos and replace throws
    // std::out_of_range.
    const auto malformedAt = [&](std::string_view what, std::string_view instead) {
        std::string plist = wellFormed;
        return plist.replace(plist.find(what), what.size(), instead);
    };
    // Each case is the well-formed list with one defect, so ZQLaunchApp is present in every one of
    // them.
    const struct {
        const char* what;
        std::string plist;
    } cases[] = {
        {"root never closed", wellFormed.substr(0, wellFormed.rfind("</dict>"))},
        {"mismatched closing tag", malformedAt("</array></dict>", "</dict></dict>")},
        {"value without a key", malformedAt("<key>LSTypeIsPackage</key>", "")},
        {"an empty key element, which is a string",
         malformedAt("<key>LSTypeIsPackage</key>", "<key/><key>LSTypeIsPackage</key>")},
        {"unknown entity", malformedAt("Note", "N&ote;")},
        {"entity without its semicolon", malformedAt("Note", "N&amp")},
        {"unknown element", malformedAt("<false/>", "<maybe/>")},
        {"tag without its end", malformedAt("<false/>", "<false")},
        {"text where a tag belongs", malformedAt("<false/>", "no")},
        {"text cut in a comment", wellFormed.substr(0, wellFormed.find("<key>")) + "<!-- "},
        {"element inside a string", malformedAt("Note", "<string>Note</string>")},
        {"closing tag of another element", malformedAt("Note</string>", "Note</key>")},
        {"empty plist", "<plist></plist>"},
        // The parser reads these; the nesting limit refuses them first.
        {"nested past the limit", NestedXmlPlist(maxPlistNesting + 1)},
        {"'<dict />' counted as open by the limit",
         XmlPlist(XmlStringEntry("ZQLaunchApp", "App") +
                  Repeated("<key>k</key><dict />", maxPlistNesting))},
    };
    for (const auto& c : cases) {
        const auto info = InfoDictionary::Parse(c.plist);
        EXPECT_EQ(info.valueOf("ZQLaunchApp"), nullptr) << c.what;
        // A refused list must have no keys at all, not merely lack ZQLaunchApp.
        EXPECT_EQ(CFDictionaryGetCount(&info.asCFDictionary()), 0) << c.what;
    }
}

// Every list one edit away from a plain one, so that each step of the reader
// meets input the parser refuses or reads another way.
TEST(LazyInfoDictionary, AgreesWithTheParserOneEditFromAPlainList) {
    // The list packs together the constructs the plain reader takes: a declaration, a DOCTYPE, an
    // entity, a comment, an empty dict, a key element inside an array, and ZQLaunchApp given twice
    // with different kinds.
    const std::string plain =
        "<?xml version=\"1.0\"?><!DOCTYPE plist \"x\"><plist version=\"1.0\"><dict>"
        "<key>ZQLaunchApp</key><string>A &amp; B</string><!-- c --><key>E</key><dict/>"
        "<key>L</key><array><true/><key>k</key></array><key>ZQLaunchApp</key><integer>1"
        "</integer></dict></plist>";
    // For every position, the test checks the prefix ending there, the byte replaced by each of
    // ten characters, and the byte removed. That is twelve variants per byte, each parsed once per
    // key by expectAsParsed.
    for (std::size_t at = 0; at < plain.size(); ++at) {
        expectAsParsed(plain.substr(0, at), "cut at " + std::to_string(at), {"ZQLaunchApp"});
        // The explicit length 10 makes the trailing '\0' one of the characters; constructing from
        // the literal alone would stop before it.
        for (const char c : std::string_view("<>/\"&!? x\0", 10)) {
            std::string edited = plain;
            edited[at] = c;
            expectAsParsed(edited, "byte " + std::to_string(at) + " made " + c, {"ZQLaunchApp"});
        }
        expectAsParsed(std::string(plain).erase(at, 1), "byte " + std::to_string(at) + " removed",
                       {"ZQLaunchApp"});
    }
}

TEST(LazyInfoDictionary, AllKeysStayReachableAfterSomeAreLookedUp) {
    const auto info = InfoDictionary::Parse(
        XmlPlist(XmlStringEntry("ZQLaunchApp", "App") + documentTypes +
                 "<key>CFBundleIdentifier</key><string>org.example</string>"));
    const CFTypeRef launched = info.valueOf("ZQLaunchApp");
    ASSERT_NE(launched, nullptr);
    // A second lookup returns the same pointer, so a value is converted once and then kept.
    EXPECT_EQ(info.valueOf("ZQLaunchApp"), launched) << "converted once";
    const auto& all = info.asCFDictionary();
    // After lookups, the whole dictionary still has all three keys, in document order, and reuses
    // the objects already handed out.
    ASSERT_EQ(CFDictionaryGetCount(&all), 3);
    EXPECT_EQ(all.entries[0].first, "ZQLaunchApp");
    EXPECT_EQ(all.entries[1].first, "CFBundleDocumentTypes");
    EXPECT_EQ(all.entries[2].first, "CFBundleIdentifier");
    EXPECT_EQ(all.valueOf("ZQLaunchApp"), launched) << "the same object as before";
    EXPECT_EQ(info.valueOf("CFBundleIdentifier"), all.valueOf("CFBundleIdentifier"));
    EXPECT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(info.valueOf("CFBundleDocumentTypes"))), 3);
}
