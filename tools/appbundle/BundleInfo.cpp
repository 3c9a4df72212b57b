/*
 * Reads an application bundle through the CoreFoundation bundle functions and turns it into a
 * BundleInfo, its launcher path or its flag for passing arguments. Each public function builds its
 * own BundleReader, which owns the CFBundleRef while it lives and answers plain values, paths and
 * per-locale values from it. ReadBundleInfo and BundleLauncher first pass the reader through
 * bundleFolder, so a path that names no bundle is refused before anything is read.
 * BundlePassesArguments instead answers false for such a path. Empty strings and paths stand
 * throughout for a value the bundle does not give.
 */
#include "BundleInfo.h"

#include "CFText.h"
#include "DesktopEntry.h"
#include "DocumentTypes.h"
#include "Refusal.h"

#include "AppInterface/BundleConventions.h"
#include "CoreFoundation/CoreFoundation.h"

#include <memory>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A null URL, or a path that does not fit in PATH_MAX + 1 bytes, gives an empty path, which
// callers read as none.
fs::path pathOf(const CFOwned<CFURLRef>& url) {
    if (!url) {
        return {};
    }
    std::vector<UInt8> buffer(PATH_MAX + 1);
    const bool fits = CFURLGetFileSystemRepresentation(url.get(), true, buffer.data(),
                                                       static_cast<CFIndex>(buffer.size()));
    return fits ? fs::path(reinterpret_cast<const char*>(buffer.data())) : fs::path();
}

class BundleReader {
public:
    // The held bundle may be null when BundleAt finds none; exists is the only check, and the
    // other members assume it passed.
    explicit BundleReader(const fs::path& path) : bundle(BundleAt(path)) {}

    bool exists() const { return bundle != nullptr; }

    /// The Info.plist's own value, in no language: what a user with no language
    /// setting sees, not the language of whoever runs the tool (an entry for all
    /// users must not be in one user's language).
    std::string value(const char* key) const {
        // Whatever UTF8Of gives no text for reads as an empty string, so empty is how "none" is
        // told apart here and in firstOf.
        return UTF8Of(CFDictionaryGetValue(CFBundleGetInfoDictionary(bundle.get()),
                                           MakeString(key).get()))
            .value_or("");
    }

    CFBundleRef get() const { return bundle.get(); }

    fs::path resources() const {
        return pathOf(CFOwned<CFURLRef>(CFBundleCopyResourcesDirectoryURL(bundle.get())));
    }
    fs::path folder() const {
        return pathOf(CFOwned<CFURLRef>(CFBundleCopyBundleURL(bundle.get())));
    }
    fs::path executable() const {
        return pathOf(CFOwned<CFURLRef>(CFBundleCopyExecutableURL(bundle.get())));
    }

    /// The first of `keys` that a localization's InfoPlist.strings has, by the
    /// entry's locale. Of several localizations for one locale (de and German,
    /// de-DE and de_DE, zh-Hans and zh_CN) the one the bundle services would
    /// choose for a user of that locale: its exact name first, then the
    /// language alone, and among equals the first by its bytes (German before
    /// de, de-DE before de_DE).
    std::map<std::string, std::string> localized(std::initializer_list<const char*> keys) const {
        // Localizations are grouped under the entry locale their names map to; values keeps each
        // candidate's text per locale, under the localization's name, for the choice below.
        std::map<std::string, std::vector<CFStringRef>> byLocale;
        std::map<std::string, std::map<std::string, std::string>> values;
        CFOwned<CFArrayRef> localizations(CFBundleCopyBundleLocalizations(bundle.get()));
        const CFIndex count = localizations ? CFArrayGetCount(localizations.get()) : 0;
        for (CFIndex i = 0; i < count; ++i) {
            const auto localization =
                static_cast<CFStringRef>(CFArrayGetValueAtIndex(localizations.get(), i));
            const std::optional<std::string> name = UTF8Of(localization);
            const std::string locale = name ? EntryLocale(*name) : std::string();
            // Keys are tried in order and the first with a nonempty text decides. A localization
            // with none of them is no candidate, so it can never be chosen over one that has a
            // value.
            for (const char* key : keys) {
                std::optional<std::string> text = localizedValue(key, localization);
                if (!locale.empty() && text) {
                    byLocale[locale].push_back(localization);
                    values[locale].emplace(*name, *text);
                    break;
                }
            }
        }
        std::map<std::string, std::string> chosen;
        // A locale with a single candidate still goes through chooseFor; a locale for which
        // nothing is chosen is left out.
        for (auto& [locale, candidates] : byLocale) {
            const std::optional<std::string> name = chooseFor(locale, candidates);
            if (name) {
                chosen.emplace(locale, values[locale][*name]);
            }
        }
        return chosen;
    }

private:
    std::optional<std::string> localizedValue(const char* key, CFStringRef localization) const {
        // An empty fallback marks "none": an empty name is no name anyway.
        CFOwned<CFStringRef> found(CFBundleCopyLocalizedStringForLocalization(
            bundle.get(), MakeString(key).get(), CFSTR(""), CFSTR(kInfoPlistStringsTable),
            localization));
        std::optional<std::string> text = UTF8Of(found.get());
        return text && !text->empty() ? text : std::nullopt;
    }

    // Asks the bundle services which of the offered localizations they would use for a user whose
    // only preference is this locale, and takes the first one returned. With no answer, the locale
    // is dropped.
    static std::optional<std::string> chooseFor(const std::string& locale,
                                                const std::vector<CFStringRef>& candidates) {
        CFOwned<CFStringRef> language = MakeString(locale);
        const void* preferred[] = {language.get()};
        std::vector<const void*> offered(candidates.begin(), candidates.end());
        CFOwned<CFArrayRef> offeredArray(CFArrayCreate(kCFAllocatorDefault, offered.data(),
                                                       static_cast<CFIndex>(offered.size()),
                                                       &kCFTypeArrayCallBacks));
        CFOwned<CFArrayRef> preferences(
            CFArrayCreate(kCFAllocatorDefault, preferred, 1, &kCFTypeArrayCallBacks));
        CFOwned<CFArrayRef> chosen(
            CFBundleCopyLocalizationsForPreferences(offeredArray.get(), preferences.get()));
        return chosen && CFArrayGetCount(chosen.get()) > 0
                   ? UTF8Of(CFArrayGetValueAtIndex(chosen.get(), 0))
                   : std::nullopt;
    }

    CFOwned<CFBundleRef> bundle;
};

// With no display name but a name of Mail, this gives Mail. With neither, it gives an empty
// string, which ReadBundleInfo replaces by the folder's name.
std::string firstOf(const BundleReader& reader, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        std::string text = reader.value(key);
        if (!text.empty()) {
            return text;
        }
    }
    return {};
}

// The display name is tried before the name, both for the plain value and within each
// localization.
constexpr std::initializer_list<const char*> nameKeys = {kInfoDisplayNameKey, kInfoNameKey};
constexpr std::initializer_list<const char*> commentKeys = {kInfoGetInfoStringKey};

// The bundle's own folder; refuses a path that names no bundle folder.
fs::path bundleFolder(const BundleReader& reader, const fs::path& path) {
    // exists is checked first because folder() reads through the held bundle; a folder path that
    // pathOf cannot give is refused too.
    fs::path folder = reader.exists() ? reader.folder() : fs::path();
    if (folder.empty()) {
        Refuse(Quoted(path.string()) + " is not a bundle folder");
    }
    return folder;
}

// Only the last component is used: a folder name ending in the application extension loses it, and
// any other name is kept whole.
std::string nameWithoutExtension(const fs::path& bundle) {
    std::string name = bundle.filename().string();
    if (name.ends_with(BundleLayout::applicationExtension)) {
        name.resize(name.size() - BundleLayout::applicationExtension.size());
    }
    return name;
}

} // namespace

fs::path BundleLauncher(const fs::path& path) {
    const BundleReader reader(path);
    // Called only for its refusal; the folder itself is not needed.
    bundleFolder(reader, path);
    return reader.executable();
}

bool BundlePassesArguments(const fs::path& path) {
    const BundleReader reader(path);
    return reader.exists() && BundleLaunchPassesArguments(reader.get());
}

BundleInfo ReadBundleInfo(const fs::path& path) {
    const BundleReader reader(path);
    BundleInfo info;
    // First, so that a path naming no bundle is refused before any value is read.
    info.bundle = bundleFolder(reader, path);
    info.resources = reader.resources();
    info.identifier = reader.value(kInfoIdentifierKey);
    info.executable = reader.executable();
    info.name = firstOf(reader, nameKeys);
    if (info.name.empty()) {
        info.name = nameWithoutExtension(info.bundle);
    }
    info.comment = reader.value(kInfoGetInfoStringKey);
    info.category = reader.value(kInfoCategoryKey);
    info.iconFile = reader.value(kInfoIconFileKey);
    info.localizedNames = reader.localized(nameKeys);
    info.localizedComments = reader.localized(commentKeys);
    info.passesArguments = BundleLaunchPassesArguments(reader.get());
    info.types = ReadBundleTypes(reader.get());
    return info;
}
