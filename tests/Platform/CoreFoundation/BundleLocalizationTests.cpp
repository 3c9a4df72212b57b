// A bundle's localizations through the public calls: CFBundleCreate on a
// temporary bundle with the environment each case asks for.
#include "CoreFoundation/CoreFoundation.h"

#include "AllocationFaults.h"
#include "PlistSamples.h"
#include "ScratchFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SetUp unsets all of these, so the host's locale never picks the language; each test sets only
// what it needs.
constexpr const char* languageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// The text of a string, or "(null)" / "(not a string)".
std::string textOf(CFTypeRef value) {
    // Null reads as "(null)". A non-string, or a string whose UTF-8 form does not fit the 256-byte
    // buffer, reads as "(not a string)".
    if (value == nullptr) {
        return "(null)";
    }
    char buffer[256];
    if (CFGetTypeID(value) != CFStringGetTypeID() ||
        !CFStringGetCString(static_cast<CFStringRef>(value), buffer, sizeof buffer,
                            kCFStringEncodingUTF8)) {
        return "(not a string)";
    }
    return buffer;
}

// The text of a string the caller owns, released.
std::string takeText(CFStringRef string) {
    // Takes ownership of a string the caller was given; the string must be non-null, which is why
    // the callers below check for null first.
    std::string text = textOf(string);
    CFRelease(string);
    return text;
}

// Loc.app: an Info.plist in English, German in UTF-16, English in UTF-8, and
// French and Japanese strings files that must not be read.
class BundleLocalization : public ::testing::Test {
protected:
    // Builds Loc.app. The French strings file lacks its closing semicolon, and the Japanese one is
    // a FIFO that a read would block on. The Secret files lie outside Resources, so a table or
    // localization name that climbs out would reach them.
    void SetUp() override {
        for (const char* variable : languageVariables) {
            unsetenv(variable);
        }
        fs::create_directories(resources);
        WriteFile(folder / "Contents/Info.plist",
                  XmlPlist(XmlStringEntry("CFBundleName", "Plain") +
                           XmlStringEntry("CFBundleIdentifier", "org.example.loc") +
                           XmlStringEntry("CFBundleDevelopmentRegion", "en") +
                           "<key>Items</key><array><string>x</string></array>"));
        fs::create_directories(resources / "de.lproj");
        WriteFile(resources / "de.lproj/InfoPlist.strings",
                  UTF16WithByteOrderMark(u"/* Deutsch */\n\"CFBundleName\" = \"K\u00E4se\";\n"));
        WriteFile(resources / "de.lproj/Localizable.strings", "\"Hello\" = \"Hallo\";");
        fs::create_directories(resources / "en.lproj");
        WriteFile(resources / "en.lproj/InfoPlist.strings", "CFBundleName = \"Cheese\";");
        fs::create_directories(resources / "fr.lproj");
        WriteFile(resources / "fr.lproj/InfoPlist.strings", "\"CFBundleName\" = \"Fromage\"");
        fs::create_directories(resources / "ja.lproj");
        EXPECT_EQ(mkfifo((resources / "ja.lproj/InfoPlist.strings").c_str(), 0600), 0);
        // Within reach of a table or localization name that climbs out.
        WriteFile(scratch.path() / "Secret.strings", "\"Hello\" = \"Secret\";");
        fs::create_directories(scratch.path() / "Outside.lproj");
        WriteFile(scratch.path() / "Outside.lproj/Secret.strings", "\"Hello\" = \"Secret\";");
    }

    // A new bundle object for the folder, read afresh; the caller releases it.
    CFBundleRef create() const {
        const std::string path = folder.string();
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(
            kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()),
            static_cast<CFIndex>(path.size()), true);
        CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, url);
        CFRelease(url);
        return bundle;
    }

    // Declared before folder and resources, because their initializers call scratch.path() and
    // members are built in declaration order.
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "Loc.app";
    const fs::path resources = folder / "Contents/Resources";
};

} // namespace

// Each case sets its variables, then unsets them so they cannot reach the next case. A region and
// codeset still select "de". An unserved language or none falls back to the development region. A
// malformed or FIFO strings file gives the Info.plist's value without hanging.
TEST_F(BundleLocalization, AnswersInfoValuesInTheUsersLanguage) {
    const struct {
        const char* what;
        std::map<std::string, std::string> environment;
        const char* name;
    } cases[] = {
        {"LANGUAGE", {{"LANGUAGE", "de"}}, "K\u00E4se"},
        {"LANG with region and codeset", {{"LANG", "de_DE.UTF-8"}}, "K\u00E4se"},
        {"UTF-8 strings file", {{"LANG", "en_GB.UTF-8"}}, "Cheese"},
        {"unserved language: the development region", {{"LANGUAGE", "it"}}, "Cheese"},
        {"no language: the development region", {}, "Cheese"},
        {"malformed strings file: the Info.plist", {{"LANGUAGE", "fr"}}, "Plain"},
        {"FIFO for a strings file: the Info.plist", {{"LANGUAGE", "ja"}}, "Plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [variable, value] : c.environment) {
            setenv(variable.c_str(), value.c_str(), 1);
        }
        // A new bundle for each case, because a bundle keeps the strings it read first, as the
        // next test shows.
        CFBundleRef bundle = create();
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(textOf(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleName"))),
                  c.name);
        // A key the strings file lacks comes from the Info.plist.
        EXPECT_EQ(textOf(CFBundleGetIdentifier(bundle)), "org.example.loc");
        CFRelease(bundle);
        for (const auto& entry : c.environment) {
            unsetenv(entry.first.c_str());
        }
    }
}

// After the first lookup, removing the strings file and switching the language change nothing; the
// bundle answers from what it already read.
TEST_F(BundleLocalization, ReadsTheStringsOncePerBundle) {
    setenv("LANGUAGE", "de", 1);
    CFBundleRef bundle = create();
    EXPECT_EQ(textOf(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleName"))),
              "K\u00E4se");
    fs::remove(resources / "de.lproj/InfoPlist.strings");
    setenv("LANGUAGE", "en", 1);
    EXPECT_EQ(textOf(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleName"))),
              "K\u00E4se");
    CFRelease(bundle);
}

// The four .lproj folders come back sorted, and an index past either end reads as null.
TEST_F(BundleLocalization, ListsItsLocalizationsSorted) {
    CFBundleRef bundle = create();
    CFArrayRef localizations = CFBundleCopyBundleLocalizations(bundle);
    ASSERT_EQ(CFArrayGetCount(localizations), 4);
    std::vector<std::string> names;
    for (CFIndex i = 0; i < CFArrayGetCount(localizations); ++i) {
        names.push_back(textOf(CFArrayGetValueAtIndex(localizations, i)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"de", "en", "fr", "ja"}));
    EXPECT_EQ(CFArrayGetValueAtIndex(localizations, 4), nullptr);
    EXPECT_EQ(CFArrayGetValueAtIndex(localizations, -1), nullptr);
    CFRelease(localizations);
    CFRelease(bundle);
}

// Index 1 is past the one-item array. Counting a string, or null, answers 0 rather than failing.
TEST_F(BundleLocalization, ArraysAnswerOnlyForThemselves) {
    CFBundleRef bundle = create();
    CFTypeRef items = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("Items"));
    ASSERT_EQ(CFGetTypeID(items), CFArrayGetTypeID());
    EXPECT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(items)), 1);
    EXPECT_EQ(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(items), 1), nullptr);
    EXPECT_EQ(CFArrayGetCount(reinterpret_cast<CFArrayRef>(CFSTR("x"))), 0);
    EXPECT_EQ(CFArrayGetCount(nullptr), 0);
    EXPECT_EQ(CFBundleCopyBundleLocalizations(nullptr), nullptr);
    CFRelease(bundle);
}

// A null table means Localizable, and a null localization means the user's, here "de". A missing
// key gives the value passed, or else the key. A missing, malformed or FIFO table gives the key,
// and so does a name that would leave its folder. With no key at all, the value or an empty string
// is returned.
TEST_F(BundleLocalization, CopiesAStringOfAnyTableAndLocalization) {
    setenv("LANGUAGE", "de", 1);
    const struct {
        const char* what;
        CFStringRef key, value, table, localization;
        const char* text;
    } cases[] = {
        {"Localizable by default", CFSTR("Hello"), nullptr, nullptr, CFSTR("de"), "Hallo"},
        {"named table", CFSTR("CFBundleName"), nullptr, CFSTR("InfoPlist"), CFSTR("en"), "Cheese"},
        {"UTF-16 table", CFSTR("CFBundleName"), nullptr, CFSTR("InfoPlist"), CFSTR("de"),
         "K\u00E4se"},
        {"the user's localization when none named", CFSTR("Hello"), nullptr, nullptr, nullptr,
         "Hallo"},
        {"missing key: the value given", CFSTR("Bye"), CFSTR("Tsch"), nullptr, CFSTR("de"), "Tsch"},
        {"missing key, no value: the key", CFSTR("Bye"), nullptr, nullptr, CFSTR("de"), "Bye"},
        {"missing table", CFSTR("Hello"), nullptr, nullptr, CFSTR("en"), "Hello"},
        {"missing localization", CFSTR("Hello"), nullptr, nullptr, CFSTR("it"), "Hello"},
        {"malformed table", CFSTR("CFBundleName"), nullptr, CFSTR("InfoPlist"), CFSTR("fr"),
         "CFBundleName"},
        {"FIFO table", CFSTR("CFBundleName"), nullptr, CFSTR("InfoPlist"), CFSTR("ja"),
         "CFBundleName"},
        {"table leaving its folder", CFSTR("Hello"), nullptr, CFSTR("../../../../Secret"),
         CFSTR("de"), "Hello"},
        {"localization leaving its folder", CFSTR("Hello"), nullptr, CFSTR("Secret"),
         CFSTR("../../../Outside"), "Hello"},
        {"no key: the value", nullptr, CFSTR("v"), nullptr, CFSTR("de"), "v"},
        {"no key, no value: empty", nullptr, nullptr, nullptr, CFSTR("de"), ""},
    };
    CFBundleRef bundle = create();
    for (const auto& c : cases) {
        EXPECT_EQ(takeText(CFBundleCopyLocalizedStringForLocalization(bundle, c.key, c.value,
                                                                      c.table, c.localization)),
                  c.text)
            << c.what;
    }
    // A null bundle still answers, with the key itself.
    EXPECT_EQ(takeText(CFBundleCopyLocalizedStringForLocalization(nullptr, CFSTR("k"), nullptr,
                                                                  nullptr, CFSTR("de"))),
              "k");
    CFRelease(bundle);
}

// The info dictionary holds the Info.plist's own value despite LANGUAGE=de, and the same object is
// returned on each call.
TEST_F(BundleLocalization, InfoDictionaryIsInNoLanguage) {
    setenv("LANGUAGE", "de", 1);
    CFBundleRef bundle = create();
    CFDictionaryRef info = CFBundleGetInfoDictionary(bundle);
    ASSERT_EQ(CFGetTypeID(info), CFDictionaryGetTypeID());
    EXPECT_EQ(textOf(CFDictionaryGetValue(info, CFSTR("CFBundleName"))), "Plain");
    EXPECT_EQ(CFDictionaryGetValue(info, CFSTR("Missing")), nullptr);
    EXPECT_EQ(CFBundleGetInfoDictionary(bundle), info);
    // A dictionary inside an Info.plist, or no dictionary at all, holds nothing.
    CFTypeRef items = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("Items"));
    // The Items array given where a dictionary is expected, and a null dictionary or key, all
    // answer null.
    EXPECT_EQ(CFDictionaryGetValue(static_cast<CFDictionaryRef>(items), CFSTR("x")), nullptr);
    EXPECT_EQ(CFDictionaryGetValue(nullptr, CFSTR("CFBundleName")), nullptr);
    EXPECT_EQ(CFDictionaryGetValue(info, nullptr), nullptr);
    EXPECT_EQ(CFBundleGetInfoDictionary(nullptr), nullptr);
    CFRelease(bundle);
}

namespace {

// A new array of the strings `texts`; the caller releases it.
CFArrayRef arrayOf(const std::vector<const char*>& texts) {
    // The array retains each string through kCFTypeArrayCallBacks, so the references made here are
    // released once it exists.
    std::vector<CFStringRef> strings;
    for (const char* text : texts) {
        strings.push_back(
            CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8));
    }
    std::vector<const void*> values(strings.begin(), strings.end());
    CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, values.data(),
                                     static_cast<CFIndex>(values.size()), &kCFTypeArrayCallBacks);
    for (CFStringRef string : strings) {
        CFRelease(string);
    }
    return array;
}

// The strings of `array`, released, joined by ",".
std::string takeTexts(CFArrayRef array) {
    // Joins the array's strings with commas and releases the array, so "de,en" stands for a
    // two-item answer and "" for an empty one.
    std::string texts;
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        texts += (i > 0 ? "," : "") + textOf(CFArrayGetValueAtIndex(array, i));
    }
    CFRelease(array);
    return texts;
}

} // namespace

// LANGUAGE=ko matters only when the preferences are null. Matching tries the full name, then the
// language alone, then any region of it, trying each preference in turn. Names that mean the same
// language compete by bytes: "German" sorts before "de", and "de-DE" before "de_DE" because '-'
// (0x2D) is below '_' (0x5F).
TEST_F(BundleLocalization, ChoosesALocalizationForExplicitPreferences) {
    setenv("LANGUAGE", "ko", 1);
    const struct {
        const char* what;
        std::vector<const char*> localizations;
        std::vector<const char*> preferences;
        bool userPreferences;
        const char* chosen;
    } cases[] = {
        {"full name first", {"de", "de_DE", "en"}, {"de_DE"}, false, "de_DE"},
        {"then the language alone", {"de_AT", "de", "en"}, {"de_DE"}, false, "de"},
        {"then any region", {"de_AT", "en"}, {"de_DE"}, false, "de_AT"},
        {"a later preference", {"en", "fr"}, {"it", "fr"}, false, "fr"},
        {"none served", {"en", "fr"}, {"it"}, false, ""},
        {"two alike: the first by bytes", {"de", "German"}, {"de"}, false, "German"},
        {"dash and underscore alike: the first by bytes",
         {"de_DE", "de-DE"},
         {"de_DE"},
         false,
         "de-DE"},
        {"the Mac's name", {"Korean", "en"}, {"ko"}, false, "Korean"},
        {"null preferences: the user's", {"en", "ko"}, {}, true, "ko"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFArrayRef localizations = arrayOf(c.localizations);
        CFArrayRef preferences = c.userPreferences ? nullptr : arrayOf(c.preferences);
        EXPECT_EQ(takeTexts(CFBundleCopyLocalizationsForPreferences(localizations, preferences)),
                  c.chosen);
        CFRelease(localizations);
        CFRelease(preferences);
    }
    // The environment is read, not changed.
    EXPECT_STREQ(std::getenv("LANGUAGE"), "ko");
}

// The array must retain its values: "x" is still read after its own reference is released. A null
// element, or null values with a count of 1, gives no array, while a count of 0 gives an empty
// one.
TEST(CFArrayCreate, HoldsAndRetainsItsValues) {
    CFStringRef held = CFStringCreateWithCString(kCFAllocatorDefault, "x", kCFStringEncodingUTF8);
    const void* values[] = {held, CFSTR("y")};
    CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, values, 2, &kCFTypeArrayCallBacks);
    CFRelease(held);
    EXPECT_EQ(takeTexts(array), "x,y");
    const void* withNull[] = {CFSTR("y"), nullptr};
    EXPECT_EQ(CFArrayCreate(kCFAllocatorDefault, withNull, 2, &kCFTypeArrayCallBacks), nullptr);
    EXPECT_EQ(CFArrayCreate(kCFAllocatorDefault, nullptr, 1, &kCFTypeArrayCallBacks), nullptr);
    EXPECT_EQ(takeTexts(CFArrayCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeArrayCallBacks)),
              "");
}

// The language is lowercased, the script takes initial capitals, and the region is joined by a
// dash. Mac names such as "German" are mapped to codes. "Base", a one-letter name, a trailing
// separator, a three-letter region, a codeset suffix and the empty string give null.
TEST(CFLocaleCreateCanonicalLanguageIdentifierFromString, WritesIdentifiersAsTheMacDoes) {
    const struct {
        const char* name;
        const char* identifier;
    } cases[] = {
        {"de", "de"},           {"DE", "de"},
        {"German", "de"},       {"Korean", "ko"},
        {"norwegian", "nb"},    {"pt_BR", "pt-BR"},
        {"pt-br", "pt-BR"},     {"zh-Hans", "zh-Hans"},
        {"zh_hans", "zh-Hans"}, {"zh_Hant_TW", "zh-Hant-TW"},
        {"es_419", "es-419"},   {"gsw", "gsw"},
        {"Base", "(null)"},     {"d", "(null)"},
        {"de_", "(null)"},      {"de_DEU", "(null)"},
        {"de.UTF-8", "(null)"}, {"", "(null)"},
    };
    for (const auto& c : cases) {
        CFStringRef name =
            CFStringCreateWithCString(kCFAllocatorDefault, c.name, kCFStringEncodingUTF8);
        CFStringRef identifier =
            CFLocaleCreateCanonicalLanguageIdentifierFromString(kCFAllocatorDefault, name);
        // Only a non-null identifier may be released through takeText.
        EXPECT_EQ(identifier != nullptr ? takeText(identifier) : textOf(nullptr), c.identifier)
            << c.name;
        CFRelease(name);
    }
    EXPECT_EQ(CFLocaleCreateCanonicalLanguageIdentifierFromString(kCFAllocatorDefault, nullptr),
              nullptr);
}

// A fresh bundle is made for each step, so an earlier step's failure cannot leave anything cached.
// A failing step may answer anything but must not throw. A step that does not fail must give the
// normal answer.
TEST_F(BundleLocalization, RunningOutOfMemoryAnswersNothingRatherThanThrowing) {
    setenv("LANGUAGE", "de", 1);
    // Each call answers as text: a string's, or the count of an array.
    const struct {
        const char* what;
        std::function<std::string(CFBundleRef)> call;
        const char* text;
    } cases[] = {
        {"value",
         [](CFBundleRef bundle) {
             return textOf(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleName")));
         },
         "K\u00E4se"},
        {"localizations",
         [](CFBundleRef bundle) {
             // A failed copy leaves a null array, which counts as 0, so only a real array is
             // released.
             CFArrayRef array = CFBundleCopyBundleLocalizations(bundle);
             const std::string count = std::to_string(CFArrayGetCount(array));
             if (array != nullptr) {
                 CFRelease(array);
             }
             return count;
         },
         "4"},
        {"localized string",
         [](CFBundleRef bundle) {
             CFStringRef string = CFBundleCopyLocalizedStringForLocalization(
                 bundle, CFSTR("Hello"), nullptr, nullptr, nullptr);
             return string != nullptr ? takeText(string) : textOf(nullptr);
         },
         "Hallo"},
    };
    struct Run {
        // unique_ptr never calls CFRelease on null, so a create() that fails under an allocation
        // fault is held safely.
        std::unique_ptr<__CFBundle, decltype(&CFRelease)> bundle;
        std::string text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StepThroughAllocationFailures(
            [&] {
                return Run{{create(), &CFRelease}, {}};
            },
            [&](Run& run) { EXPECT_NO_THROW(run.text = c.call(run.bundle.get())); },
            [&](Run& run, bool failed) {
                if (!failed) {
                    EXPECT_EQ(run.text, c.text);
                }
            });
    }
}
