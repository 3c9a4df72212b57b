/*
 * Works out which localization of a bundle to use. PreferredLanguages reads the user's languages
 * from the environment, LocalizationsIn lists the resource folders ending in the localization
 * extension, and ChooseLocalization matches each preferred language against them, falling back to
 * the development region. Names are compared through LanguageName, which folds case, separators
 * and older Mac names. CanonicalLanguageIdentifier formats a name as a language plus script or
 * region subtags.
 */
#include "Localizations.h"

#include "AppInterface/BundleConventions.h"
#include "AppInterface/FileDescriptor.h"
#include "Files/Listing.h"
#include "Support/AsciiCase.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

// Checked in this order; only the first that is set and non-empty counts.
constexpr const char* languageVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// The names older Mac bundles gave their localizations, in lower case.
constexpr struct {
    std::string_view name;
    std::string_view code;
} macLanguageNames[] = {
    {"chinese", "zh"},    {"danish", "da"},  {"dutch", "nl"},     {"english", "en"},
    {"finnish", "fi"},    {"french", "fr"},  {"german", "de"},    {"italian", "it"},
    {"japanese", "ja"},   {"korean", "ko"},  {"norwegian", "nb"}, {"polish", "pl"},
    {"portuguese", "pt"}, {"russian", "ru"}, {"spanish", "es"},   {"swedish", "sv"},
};

// A language name as compared: in lower case, "-" and "_" alike, a Mac name
// as its code.
struct LanguageName {
    // "English" becomes whole "en" with no region; "pt-BR" becomes "pt_br", with language "pt" and
    // hasRegion true.
    explicit LanguageName(std::string_view name) {
        for (const char c : name) {
            whole += c == '-' ? '_' : AsciiCase::Lower(c);
        }
        for (const auto& mac : macLanguageNames) {
            if (whole == mac.name) {
                whole = mac.code;
            }
        }
        const auto separator = whole.find('_');
        hasRegion = separator != std::string::npos;
        language = whole.substr(0, separator);
    }

    std::string whole;
    std::string language;
    bool hasRegion;
};

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// One part after the language: a script (four letters, capitalized) or a
// region (two letters, upper case, or three digits); empty when it is neither.
std::string subtagOf(std::string_view part) {
    // For "latn" this gives "Latn", for "us" "US", and "419" stays as it is. An empty part passes
    // both all_of tests but matches no size, so its subtag is empty.
    const bool letters = std::all_of(part.begin(), part.end(), AsciiCase::IsLetter);
    const bool digits = std::all_of(part.begin(), part.end(), isAsciiDigit);
    std::string subtag(part);
    if (letters && part.size() == 4) {
        std::transform(subtag.begin(), subtag.end(), subtag.begin(), AsciiCase::Lower);
        subtag[0] = AsciiCase::Upper(subtag[0]);
    } else if (letters && part.size() == 2) {
        std::transform(subtag.begin(), subtag.end(), subtag.begin(), AsciiCase::Upper);
    } else if (!(digits && part.size() == 3)) {
        subtag.clear();
    }
    return subtag;
}

// `setting` without its codeset or modifier; empty when it names no language.
std::string_view languageOf(std::string_view setting) {
    // With neither character present, find_first_of gives npos and the whole setting is kept:
    // "de_DE.UTF-8@euro" gives "de_DE", and "C.UTF-8" gives empty.
    setting = setting.substr(0, setting.find_first_of(".@"));
    return setting == "C" || setting == "POSIX" ? std::string_view() : setting;
}

std::optional<std::string> localizationFor(std::string_view wanted,
                                           const std::vector<std::string>& localizations,
                                           const std::vector<LanguageName>& names) {
    const LanguageName language(wanted);
    if (language.whole.empty()) {
        return std::nullopt;
    }
    // Each rule in turn, the closest first.
    const std::function<bool(const LanguageName&)> rules[] = {
        [&](const LanguageName& name) { return name.whole == language.whole; },
        [&](const LanguageName& name) {
            return !name.hasRegion && name.language == language.language;
        },
        [&](const LanguageName& name) { return name.language == language.language; },
    };
    // Each rule is tried over all localizations before the next. With "fr_CA" wanted and only
    // "fr_FR" and "fr" present, the second rule picks "fr"; ties go to the first in list order.
    for (const auto& serves : rules) {
        const auto found = std::find_if(names.begin(), names.end(), serves);
        if (found != names.end()) {
            return localizations[static_cast<std::size_t>(found - names.begin())];
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> PreferredLanguages(const EnvironmentLookup& lookup) {
    std::vector<std::string> languages;
    // Every usable LANGUAGE entry is kept, in order, ahead of the locale variable.
    if (const char* list = lookup("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const auto language = languageOf(rest.substr(0, colon));
            if (!language.empty()) {
                languages.emplace_back(language);
            }
            // An empty entry, as in "fr::de", yields an empty language and is skipped.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* variable : languageVariables) {
        const char* setting = lookup(variable);
        if (setting != nullptr && *setting != '\0') {
            const auto language = languageOf(setting);
            if (!language.empty()) {
                languages.emplace_back(language);
            }
            // Stops at the first set variable even when it names no language, so LC_ALL=C hides
            // LANG.
            break;
        }
    }
    return languages;
}

std::vector<std::string> LocalizationsIn(const std::string& resourcesFolder) {
    std::vector<std::string> names;
    const FileDescriptor folder(open(resourcesFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    FolderListing listing;
    if (!folder.isOpen() || ReadFolder(folder.get(), listing) != 0) {
        return names;
    }
    for (const auto& entry : listing.entries) {
        const std::string_view name = listing.nameOf(entry);
        // A name that is the extension alone would leave an empty localization, so it must be
        // longer.
        if (name.size() <= BundleLayout::localizationExtension.size() ||
            !name.ends_with(BundleLayout::localizationExtension)) {
            continue;
        }
        // A link to a folder counts as one, as a folder of resources would.
        struct stat status;
        // A link or an unknown type is settled by fstatat, which with flag 0 follows links, so the
        // target decides.
        if (entry.type == DT_DIR ||
            ((entry.type == DT_LNK || entry.type == DT_UNKNOWN) &&
             fstatat(folder.get(), listing.cNameOf(entry), &status, 0) == 0 &&
             S_ISDIR(status.st_mode))) {
            names.emplace_back(
                name.substr(0, name.size() - BundleLayout::localizationExtension.size()));
        }
    }
    // Sorted, so matching ties never depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string CanonicalLanguageIdentifier(std::string_view name) {
    const LanguageName lower(name);
    const std::string_view language = lower.language;
    // The language must be two or three ASCII letters; "english" passes only as a whole Mac name,
    // turned into "en".
    if (language.size() < 2 || language.size() > 3 ||
        !std::all_of(language.begin(), language.end(), AsciiCase::IsLetter)) {
        return {};
    }
    std::string identifier(language);
    // The parts keep their place in `name`; only their case changes.
    std::string_view rest = name.substr(std::min(name.size(), language.size() + 1));
    // "zh_hant_tw" gives "zh-Hant-TW"; "en_usa" or a trailing "en_" leaves a part that is neither
    // a script nor a region, which rejects the whole name.
    while (lower.hasRegion) {
        const auto separator = rest.find_first_of("-_");
        const std::string subtag = subtagOf(rest.substr(0, separator));
        if (subtag.empty()) {
            return {};
        }
        identifier += "-" + subtag;
        if (separator == std::string_view::npos) {
            break;
        }
        rest = rest.substr(separator + 1);
    }
    return identifier;
}

std::optional<std::string> ChooseLocalization(const std::vector<std::string>& preferred,
                                              const std::vector<std::string>& localizations,
                                              std::string_view developmentRegion) {
    std::vector<LanguageName> names;
    names.reserve(localizations.size());
    for (const auto& localization : localizations) {
        names.emplace_back(localization);
    }
    // All three rules run for one language before the next is tried; the development region comes
    // last and may give none.
    for (const auto& language : preferred) {
        if (auto found = localizationFor(language, localizations, names)) {
            return found;
        }
    }
    return localizationFor(developmentRegion, localizations, names);
}

} // namespace platform
