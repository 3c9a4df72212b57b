// The bundle's localizations: its `Resources/<name>.lproj` folders, and the
// strings files in them.
#include "AppInterface/BundleConventions.h"
#include "CFArray.h"
#include "CFBundle.h"
#include "CFString.h"
#include "Localizations.h"
#include "StringsFile.h"
#include "Support/PathParts.h"
#include "Support/ServiceCall.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace platform;

namespace {

constexpr std::string_view developmentRegionKey = kInfoDevelopmentRegionKey;
constexpr std::string_view infoPlistTable = kInfoPlistStringsTable;
constexpr std::string_view defaultTable = "Localizable";

// The user's languages as the environment names them now.
std::vector<std::string> environmentLanguages() {
    return PreferredLanguages([](const char* name) { return std::getenv(name); });
}

std::string resourcesOf(const __CFBundle& bundle) {
    return PathParts::ChildOf(bundle.location.folder, BundleLayout::resources);
}

// A program outside any bundle has no localizations, whatever its folder holds.
std::vector<std::string> localizationsOf(const __CFBundle& bundle) {
    return bundle.location.hasInfoPlist ? LocalizationsIn(resourcesOf(bundle))
                                        : std::vector<std::string>();
}

// The localization for the user's languages, chosen afresh from the environment.
std::optional<std::string> userLocalizationOf(const __CFBundle& bundle) {
    const auto localizations = localizationsOf(bundle);
    if (localizations.empty()) {
        return std::nullopt;
    }
    const auto* region =
        CFObjectAs<__CFString>(InfoOf(bundle).valueOf(developmentRegionKey), CFTypeIDs::string);
    return ChooseLocalization(environmentLanguages(), localizations,
                              region != nullptr ? std::string_view(region->utf8) : "");
}

// A name that stays one part of a path: it can name no file outside its folder.
bool isOnePathPart(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

StringsEntries readTable(const __CFBundle& bundle, std::string_view localization,
                         std::string_view table) {
    if (!isOnePathPart(localization) || !isOnePathPart(table)) {
        return {};
    }
    const std::string folder =
        std::string(localization) + std::string(BundleLayout::localizationExtension);
    const std::string file = std::string(table) + std::string(BundleLayout::stringsExtension);
    return ReadStringsFile(
        PathParts::ChildOf(PathParts::ChildOf(resourcesOf(bundle), folder), file));
}

// The strings of `array`, leaving out what is no string; throws std::bad_alloc.
std::vector<std::string> stringsOf(CFArrayRef array) {
    std::vector<std::string> strings;
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        if (const auto* string =
                CFObjectAs<__CFString>(CFArrayGetValueAtIndex(array, i), CFTypeIDs::string)) {
            strings.push_back(string->utf8);
        }
    }
    return strings;
}

} // namespace

const InfoDictionary& platform::LocalInfoOf(const __CFBundle& bundle) {
    if (!bundle.localInfo) {
        const auto localization = userLocalizationOf(bundle);
        bundle.localInfo =
            localization
                ? InfoDictionary::OfStrings(readTable(bundle, *localization, infoPlistTable))
                : InfoDictionary();
    }
    return *bundle.localInfo;
}

CFArrayRef CFBundleCopyBundleLocalizations(CFBundleRef bundle) {
    const auto* object = CFObjectAs<__CFBundle>(bundle, CFTypeIDs::bundle);
    if (object == nullptr) {
        return nullptr;
    }
    return WithoutThrowing([&]() -> CFArrayRef {
        auto array = std::make_unique<__CFArray>();
        for (auto& name : localizationsOf(*object)) {
            array->append(MakeCFString(std::move(name)));
        }
        return array.release();
    });
}

CFArrayRef CFBundleCopyLocalizationsForPreferences(CFArrayRef locArray, CFArrayRef prefArray) {
    return WithoutThrowing([&]() -> CFArrayRef {
        std::vector<std::string> localizations = stringsOf(locArray);
        // Sorted, so that of two that serve a language alike the same one wins
        // whatever the caller's order.
        std::sort(localizations.begin(), localizations.end());
        const std::vector<std::string> preferred =
            prefArray != nullptr ? stringsOf(prefArray) : environmentLanguages();
        auto array = std::make_unique<__CFArray>();
        if (auto chosen = ChooseLocalization(preferred, localizations, {})) {
            array->append(MakeCFString(std::move(*chosen)));
        }
        return array.release();
    });
}

CFStringRef CFBundleCopyLocalizedStringForLocalization(CFBundleRef bundle, CFStringRef key,
                                                       CFStringRef value, CFStringRef tableName,
                                                       CFStringRef localizationName) {
    const auto* object = CFObjectAs<__CFBundle>(bundle, CFTypeIDs::bundle);
    const auto* keyString = CFObjectAs<__CFString>(key, CFTypeIDs::string);
    const auto* table = CFObjectAs<__CFString>(tableName, CFTypeIDs::string);
    const auto* localization = CFObjectAs<__CFString>(localizationName, CFTypeIDs::string);
    return WithoutThrowing([&]() -> CFStringRef {
        if (object != nullptr && keyString != nullptr) {
            const auto chosen = localization != nullptr ? std::optional(localization->utf8)
                                                        : userLocalizationOf(*object);
            if (chosen) {
                const auto entries =
                    readTable(*object, *chosen, table != nullptr ? table->utf8 : defaultTable);
                if (const auto found = entries.find(keyString->utf8); found != entries.end()) {
                    return MakeCFString(found->second);
                }
            }
        }
        if (CFObjectAs<__CFString>(value, CFTypeIDs::string) != nullptr) {
            return static_cast<CFStringRef>(CFRetain(value));
        }
        return keyString != nullptr ? static_cast<CFStringRef>(CFRetain(key)) : MakeCFString({});
    });
}
