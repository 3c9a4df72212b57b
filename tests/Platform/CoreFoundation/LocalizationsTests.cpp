/*
 * Tests language and localization choice. PreferredLanguages builds an ordered list from LANGUAGE
 * followed by the first non-empty of LC_ALL, LC_MESSAGES and LANG, dropping codeset and modifier;
 * a C or POSIX locale contributes nothing. ChooseLocalization picks, for the first preferred
 * language that some localization serves, the closest one, and otherwise falls back to the
 * development region. LocalizationsIn lists a folder's .lproj entries by name.
 */
#include "CoreFoundation/Localizations.h"

#include "ScratchFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace fs = std::filesystem;

using Strings = std::vector<std::string>;

TEST(PreferredLanguages, ComeFromLanguageThenTheLocale) {
    const struct {
        const char* what;
        std::map<std::string, std::string> environment;
        Strings languages;
    } cases[] = {
        {"nothing set", {}, {}},
        {"LANG with its codeset", {{"LANG", "de_DE.UTF-8"}}, {"de_DE"}},
        {"LANGUAGE list before the locale",
         {{"LANGUAGE", "fr:de_AT"}, {"LANG", "en_US.UTF-8"}},
         {"fr", "de_AT", "en_US"}},
        {"empty LANGUAGE entries skipped", {{"LANGUAGE", "::de::"}}, {"de"}},
        {"modifier dropped",
         {{"LANGUAGE", "sr@latin"}, {"LANG", "de_DE.UTF-8@euro"}},
         {"sr", "de_DE"}},
        {"LC_ALL before LC_MESSAGES and LANG",
         {{"LC_ALL", "sv_SE"}, {"LC_MESSAGES", "fi_FI"}, {"LANG", "de_DE"}},
         {"sv_SE"}},
        {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "fi_FI"}, {"LANG", "de_DE"}}, {"fi_FI"}},
        {"an empty variable counts as unset", {{"LC_ALL", ""}, {"LANG", "de_DE"}}, {"de_DE"}},
        {"C names no language, and hides what follows", {{"LC_ALL", "C"}, {"LANG", "de_DE"}}, {}},
        {"C with a codeset", {{"LANG", "C.UTF-8"}}, {}},
        {"POSIX", {{"LANG", "POSIX"}}, {}},
        {"LANGUAGE still counts under C", {{"LANGUAGE", "de"}, {"LANG", "C"}}, {"de"}},
    };
    for (const auto& c : cases) {
        // The lookup is passed in as a lambda, so each case sees only its own map; absent names
        // give null. The c_str pointers stay valid because the map outlives the call.
        const auto lookup = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found != c.environment.end() ? found->second.c_str() : nullptr;
        };
        EXPECT_EQ(PreferredLanguages(lookup), c.languages) << c.what;
    }
}

TEST(ChooseLocalization, TakesTheClosestForTheFirstLanguageServed) {
    const struct {
        const char* what;
        Strings preferred;
        Strings localizations;
        const char* developmentRegion;
        // A null chosen means no localization may be picked.
        const char* chosen; // null: none
    } cases[] = {
        {"exact name", {"de_DE"}, {"de", "de_DE", "en"}, "en", "de_DE"},
        {"dash for underscore", {"de_DE"}, {"de", "de-DE", "en"}, "en", "de-DE"},
        {"case does not count", {"pt_BR"}, {"pt", "pt-br"}, "", "pt-br"},
        {"language alone", {"de_CH"}, {"de", "de_AT", "en"}, "en", "de"},
        {"any region of the language", {"de_CH"}, {"de_AT", "en"}, "en", "de_AT"},
        {"region wanted only when asked", {"de"}, {"de_AT", "de"}, "en", "de"},
        {"Mac name for the language", {"de_DE"}, {"English", "German"}, "English", "German"},
        {"first language served wins", {"fr", "de"}, {"de", "en", "fr"}, "en", "fr"},
        {"unserved languages skipped", {"ja", "de"}, {"de", "en"}, "en", "de"},
        {"development region when none served", {"ja"}, {"de", "en"}, "en", "en"},
        {"development region by Mac name", {}, {"de", "en"}, "English", "en"},
        {"development region of a region", {}, {"de", "en_GB"}, "en", "en_GB"},
        {"nothing served, no region", {"ja"}, {"de", "en"}, "", nullptr},
        {"development region not there", {"ja"}, {"de"}, "en", nullptr},
        {"no localizations", {"de"}, {}, "de", nullptr},
        {"an empty language serves nothing", {""}, {"de"}, "", nullptr},
    };
    for (const auto& c : cases) {
        const auto chosen = ChooseLocalization(c.preferred, c.localizations, c.developmentRegion);
        // A null c.chosen is turned into std::nullopt so both outcomes compare as optionals.
        EXPECT_EQ(chosen, c.chosen != nullptr ? std::optional<std::string>(c.chosen) : std::nullopt)
            << c.what;
    }
}

TEST(LocalizationsIn, ListsTheLprojFoldersSorted) {
    const ScratchFolder scratch;
    const fs::path resources = scratch.path() / "Resources";
    fs::create_directories(resources / "en.lproj");
    fs::create_directories(resources / "de.lproj");
    fs::create_directories(resources / "Base.lproj");
    // ".lproj" has an empty name, Images has no suffix, file.lproj is a regular file and
    // dangling.lproj leads nowhere; none of them may be listed. fr.lproj is a symlink to a real
    // folder and is listed.
    fs::create_directories(resources / ".lproj");
    fs::create_directories(resources / "Images");
    fs::create_directories(scratch.path() / "elsewhere");
    fs::create_directory_symlink(scratch.path() / "elsewhere", resources / "fr.lproj");
    WriteFile(resources / "file.lproj", "");
    fs::create_symlink(scratch.path() / "missing", resources / "dangling.lproj");

    // Sorting goes by byte order, so the capitalised "Base" comes before the lowercase names.
    EXPECT_EQ(LocalizationsIn(resources), (Strings{"Base", "de", "en", "fr"}));
    // A missing path or a path to a file gives an empty list rather than an error.
    EXPECT_EQ(LocalizationsIn((scratch.path() / "missing").string()), Strings{});
    EXPECT_EQ(LocalizationsIn((resources / "file.lproj").string()), Strings{});
}
