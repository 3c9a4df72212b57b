/*
 * Tests ParseStrings, which turns the text of a strings file into key-value entries, and
 * ReadStringsFile, which reads such a file from disk. The parser cases cover quoted and unquoted
 * parts, comments between any tokens, escapes, a UTF-8 byte-order mark, and UTF-16 with a mark.
 * Any malformed part, even after good entries, must give nullopt for the whole text. The file
 * cases check which paths are read, with the same size limit as Info.plist, and that every refused
 * path gives no entries.
 */
#include "CoreFoundation/InfoPlistFile.h"
#include "CoreFoundation/StringsFile.h"

#include "ScratchFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

using namespace platform;

namespace fs = std::filesystem;

TEST(ParseStrings, ReadsEveryFormOfEntry) {
    // "key alone is its own value" maps "Yes" to itself. "later entry wins" keeps one entry per
    // key, holding the last value. The two surrogate escapes combine into one character, written
    // as four bytes of UTF-8.
    const struct {
        const char* what;
        std::string text;
        StringsEntries entries;
    } cases[] = {
        {"one entry", R"("CFBundleName" = "Hallo";)", {{"CFBundleName", "Hallo"}}},
        {"nothing at all", "", {}},
        {"only comments and space", "/* a */ // b\n \t\r\n", {}},
        {"unquoted key and value", "CFBundleName = Hallo.app;", {{"CFBundleName", "Hallo.app"}}},
        {"space and comments between every part",
         "\n/*1*/\"a\"/*2*/=// 3\n\"b\"\t/* 4 */;// end",
         {{"a", "b"}}},
        {"line comment at the very end", "\"a\" = \"b\"; // no newline", {{"a", "b"}}},
        {"comment markers inside a string",
         R"("a" = "/* not // a comment */";)",
         {{"a", "/* not // a comment */"}}},
        {"simple escapes", R"("k\"ey" = "\"\\\n\t\r\'";)", {{"k\"ey", "\"\\\n\t\r'"}}},
        {"unicode escapes in either case",
         R"("a" = "caf\U00e9 \u00C9";)",
         {{"a", "caf\u00E9 \u00C9"}}},
        {"surrogate pair", R"("a" = "\UD83D\UDE00";)", {{"a", "\U0001F600"}}},
        {"NUL escape kept in the text", R"("a" = "x\U0000y";)", {{"a", std::string("x\0y", 3)}}},
        {"text beyond ASCII as it is",
         "\"a\" = \"Gr\u00FC\u00DFe \u2603\";",
         {{"a", "Gr\u00FC\u00DFe \u2603"}}},
        {"newline inside a value", "\"a\" = \"one\ntwo\";", {{"a", "one\ntwo"}}},
        {"key alone is its own value", R"("Yes";)", {{"Yes", "Yes"}}},
        {"empty key and value", R"("" = "";)", {{"", ""}}},
        {"later entry wins", R"("a" = "1"; "b" = "2"; "a" = "3";)", {{"a", "3"}, {"b", "2"}}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF\"a\" = \"b\";", {{"a", "b"}}},
        {"UTF-16, little-endian",
         UTF16WithByteOrderMark(u"/* c */ \"Name\" = \"K\u00E4se \U0001F600\";", false),
         {{"Name", "K\u00E4se \U0001F600"}}},
        {"UTF-16, big-endian",
         UTF16WithByteOrderMark(u"\"Name\" = \"K\u00E4se\";", true),
         {{"Name", "K\u00E4se"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseStrings(c.text), c.entries) << c.what;
    }
}

TEST(ParseStrings, RefusesTheWholeOfAMalformedFile) {
    // Text without a byte-order mark is taken as 8-bit text, so its NUL bytes make it fail. "cut
    // in half a unit" adds one stray byte, leaving an odd length. The lone-surrogate case splices
    // in the bytes 3D D8, the little-endian unit D83D, and substr(2) drops the second piece's
    // byte-order mark.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no semicolon", R"("a" = "b")"},
        {"no equals sign", R"("a" "b";)"},
        {"no value", R"("a" = ;)"},
        {"no key", R"(= "b";)"},
        {"two values", R"("a" = "b" "c";)"},
        {"good entry, then a bad one", R"("a" = "b"; "c" = ;)"},
        {"unterminated string", R"("a" = "b;)"},
        {"unterminated comment", R"("a" = "b"; /* never ends)"},
        {"backslash at the end", "\"a\" = \"b\\"},
        {"unknown escape", R"("a" = "\x41";)"},
        {"short unicode escape", R"("a" = "\U12";)"},
        {"unicode escape not hex", R"("a" = "\U00G1";)"},
        {"lone high surrogate", R"("a" = "\UD83D";)"},
        {"high surrogate, then a letter", R"("a" = "\UD83Dx";)"},
        {"high surrogate, then no low one", R"("a" = "\UD83D\U0041";)"},
        {"lone low surrogate", R"("a" = "\UDE00";)"},
        {"character no unquoted string holds", R"(a b = "c";)"},
        {"stray byte beyond ASCII", "\"a\" = \"b\"; \xC3\xA9"},
        {"not UTF-8", "\"a\" = \"\xFF\";"},
        {"UTF-16 without a byte-order mark", std::string("\"\0a\0\"\0;\0", 8)},
        {"UTF-16 cut in half a unit", UTF16WithByteOrderMark(u"\"a\";", false) + "\x20"},
        {"UTF-16 lone surrogate", UTF16WithByteOrderMark(u"\"a\" = \"", false) +
                                      std::string("\x3D\xD8", 2) +
                                      UTF16WithByteOrderMark(u"\";", false).substr(2)},
    };
    for (const auto& c : cases) {
        // The result is nullopt, not an empty set, so a broken file stays distinct from one with
        // no entries, as in "nothing at all".
        EXPECT_EQ(ParseStrings(c.text), std::nullopt) << c.what;
    }
}

TEST(ReadStringsFile, HasAnInfoPlistsLimits) {
    const ScratchFolder scratch;
    const fs::path regular = scratch.path() / "Regular.strings";
    WriteFile(regular, R"("a" = "b";)");
    const fs::path fifo = scratch.path() / "Fifo.strings";
    // The FIFO has no writer and /dev/zero never ends. Both, like a missing path or a folder, are
    // expected to give no entries.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path device = scratch.path() / "Device.strings";
    fs::create_symlink("/dev/zero", device);
    // Well-formed, so only its size keeps it out.
    const fs::path huge = scratch.path() / "Huge.strings";
    // The 10-byte entry plus maxInfoPlistSize spaces is 10 bytes over the limit. Largest below is
    // exactly maxInfoPlistSize and is still read.
    WriteFile(huge, R"("a" = "b";)" + std::string(maxInfoPlistSize, ' '));
    const fs::path largest = scratch.path() / "Largest.strings";
    WriteFile(largest, R"("a" = "b";)" + std::string(maxInfoPlistSize - 10, ' '));

    const struct {
        fs::path path;
        StringsEntries entries;
    } cases[] = {
        {regular, {{"a", "b"}}},
        {largest, {{"a", "b"}}},
        {huge, {}},
        {fifo, {}},
        {device, {}},
        {scratch.path() / "Missing.strings", {}},
        {scratch.path(), {}},
    };
    for (const auto& c : cases) {
        // Every refused path must compare equal to an empty set of entries, the same result a file
        // with no entries would give.
        EXPECT_EQ(ReadStringsFile(c.path), c.entries) << c.path;
    }
}
