// The text of desktop entries: escaping, locales and categories, each entry
// checked by the desktop's own validator.

#include "AppbundleSupport.h"
#include "Categories.h"
#include "DesktopEntry.h"
#include "Refusal.h"
#include "Warning.h"

#include <gtest/gtest.h>

namespace {

// A space is escaped as \s only at the start of a value and kept in the middle. A backslash is
// doubled, and newline, tab and return become \n, \t and \r. A bell is dropped, and UTF-8 text is
// kept as it is.
TEST(DesktopEntryText, EscapesValuesAsTheEntryFormatReadsThem) {
    const std::pair<std::string, std::string> cases[] = {
        {"Plain", "Plain"},
        {" leading", "\\sleading"},
        {"in between", "in between"},
        {"back\\slash", "back\\\\slash"},
        {"line\nbreak\ttab\rreturn", "line\\nbreak\\ttab\\rreturn"},
        {"bell\a", "bell"},
        {"Zoë", "Zoë"},
    };
    for (const auto& [value, escaped] : cases) {
        EXPECT_EQ(EscapedValue(value), escaped) << value;
    }
}

// A bundle's value in a warning: one line, and cut short where it is long.
TEST(WarningText, ShowsAValueOnOneLineAndCutShort) {
    // Up to 60 bytes are shown whole. At 61, the value is cut to its first 60 bytes before
    // escaping, then "... (61 bytes)" gives the full length. So 59 x's and "\n\n" show 59 x's and
    // one \n.
    const std::string sixty(60, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"Plain", "'Plain'"},
        {"line\nbreak\x1b[31m", "'line\\nbreak\\x1b[31m'"},
        {sixty, "'" + sixty + "'"},
        {sixty + "y", "'" + sixty + "... (61 bytes)'"},
        {std::string(59, 'x') + "\n\n", "'" + std::string(59, 'x') + "\\n... (61 bytes)'"},
    };
    for (const auto& [value, shown] : cases) {
        EXPECT_EQ(Shown(value), shown) << value;
    }
}

TEST(DesktopEntryText, QuotesExecArgumentsWithTheirSpecialCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"/a b/c", "\"/a b/c\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"$HOME `x`", "\"\\$HOME \\`x\\`\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"100% %f", "\"100%% %%f\""},
        {"it's", "\"it's\""},
    };
    for (const auto& [argument, quoted] : cases) {
        EXPECT_EQ(QuotedArgument(argument), quoted) << argument;
    }
}

// Hyphens become underscores, and a region is upper-cased, so pt_br gives pt_BR. English names map
// to codes, and Hans and Hant map to zh_CN and zh_TW whatever region follows. sr-Latn keeps only
// sr. Base, a single letter, a trailing hyphen, a slash or an @ modifier give an empty locale.
TEST(DesktopEntryText, NamesTheLocaleOfEachLocalization) {
    const std::pair<std::string, std::string> cases[] = {
        {"de", "de"},
        {"pt-BR", "pt_BR"},
        {"en_GB", "en_GB"},
        {"German", "de"},
        {"zh-Hans", "zh_CN"},
        {"zh-Hant", "zh_TW"},
        {"Base", ""},
        {"x", ""},
        {"de-", ""},
        {"de/x", ""},
        {"de@euro", ""},
        {"Korean", "ko"},
        {"pt_br", "pt_BR"},
        {"zh_CN", "zh_CN"},
        {"zh-Hans-SG", "zh_CN"},
        {"sr-Latn", "sr"},
    };
    for (const auto& [localization, locale] : cases) {
        EXPECT_EQ(EntryLocale(localization), locale) << localization;
    }
}

TEST(DesktopEntryText, RefusesAPathThatNoEntryCanHold) {
    // A newline and an invalid UTF-8 byte each make the path impossible to write in an entry, so
    // DesktopEntryText throws Refusal instead.
    for (const std::string path : {"/a\nb/Contents/MacOS/x", "/bad\xFF/Contents/MacOS/x"}) {
        BundleInfo info;
        info.name = "x";
        info.executable = path;
        EXPECT_THROW(DesktopEntryText(info, info.executable, ""), Refusal);
    }
}

TEST(DesktopEntryText, EveryCategoryGivesAnEntryTheValidatorTakes) {
    const char* categories[] = {"business",
                                "developer-tools",
                                "education",
                                "entertainment",
                                "finance",
                                "games",
                                "action-games",
                                "adventure-games",
                                "arcade-games",
                                "board-games",
                                "card-games",
                                "casino-games",
                                "dice-games",
                                "educational-games",
                                "family-games",
                                "kids-games",
                                "music-games",
                                "puzzle-games",
                                "racing-games",
                                "role-playing-games",
                                "simulation-games",
                                "sports-games",
                                "strategy-games",
                                "trivia-games",
                                "word-games",
                                "graphics-design",
                                "healthcare-fitness",
                                "lifestyle",
                                "medical",
                                "music",
                                "news",
                                "photography",
                                "productivity",
                                "reference",
                                "social-networking",
                                "sports",
                                "travel",
                                "utilities",
                                "video",
                                "weather"};
    ScratchFolder temp;
    for (const char* category : categories) {
        SCOPED_TRACE(category);
        BundleInfo info;
        info.name = "Name";
        info.comment = "A comment";
        // The space in the path exercises the quoting of the Exec line.
        info.executable = "/Apps/A b.app/Contents/MacOS/A b";
        info.category = std::string("public.app-category.") + category;
        // Base must yield no localized key, since EntryLocale("Base") is empty.
        info.localizedNames = {{"de", "Der Name"}, {"pt-BR", "O nome"}, {"Base", "ignored"}};
        info.localizedComments = {{"de", "Ein Kommentar"}};
        const fs::path path = temp.path() / (std::string(category) + ".desktop");
        WriteFile(path, DesktopEntryText(info, info.executable, "org.example.icon"));
        const ProgramRun run =
            RunProgram("/usr/bin/desktop-file-validate", temp.path(), {path.string()});
        // desktop-file-validate writes its complaints to standard output, so the output is shown
        // on failure and must be empty.
        EXPECT_EQ(ExitStatus(run), 0) << run.output << run.errors;
        EXPECT_EQ(run.output, "");
    }
    // Only the full public.app-category. prefix maps, and the result ends with ';' as a list; an
    // unknown name or a bare one gives an empty string.
    EXPECT_EQ(DesktopCategories("public.app-category.games"), "Game;");
    EXPECT_EQ(DesktopCategories("public.app-category.unknown"), "");
    EXPECT_EQ(DesktopCategories("games"), "");
}

} // namespace
