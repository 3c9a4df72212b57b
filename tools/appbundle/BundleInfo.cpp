#include "BundleInfo.h"

#include "CFValues.h"
#include "DocumentTypes.h"
#include "Refusal.h"

#include "CoreFoundation/CoreFoundation.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path pathOf(CFURLRef url) {
    if (url == nullptr) {
        return {};
    }
    std::vector<UInt8> buffer(PATH_MAX + 1);
    const bool fits = CFURLGetFileSystemRepresentation(url, true, buffer.data(),
                                                       static_cast<CFIndex>(buffer.size()));
    CFRelease(url);
    return fits ? fs::path(reinterpret_cast<const char*>(buffer.data())) : fs::path();
}

class BundleReader {
public:
    explicit BundleReader(const fs::path& path) {
        const std::string& bytes = path.native();
        CFOwned<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
            kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
            static_cast<CFIndex>(bytes.size()), true));
        if (url) {
            bundle.reset(CFBundleCreate(kCFAllocatorDefault, url.get()));
        }
    }

    bool exists() const { return bundle != nullptr; }

    std::string value(const char* key) const {
        return Utf8Of(CFBundleGetValueForInfoDictionaryKey(bundle.get(), MakeString(key).get()))
            .value_or("");
    }

    std::string identifier() const {
        return Utf8Of(CFBundleGetIdentifier(bundle.get())).value_or("");
    }

    CFBundleRef get() const { return bundle.get(); }

    bool isTrue(const char* key) const {
        CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle.get(), MakeString(key).get());
        return CFGetTypeID(value) == CFBooleanGetTypeID() &&
               CFBooleanGetValue(static_cast<CFBooleanRef>(value));
    }

    fs::path resources() const { return pathOf(CFBundleCopyResourcesDirectoryURL(bundle.get())); }
    fs::path folder() const { return pathOf(CFBundleCopyBundleURL(bundle.get())); }

    /// The first of `keys` that `localization`'s InfoPlist.strings has, by localization.
    std::map<std::string, std::string> localized(std::initializer_list<const char*> keys) const {
        std::map<std::string, std::string> values;
        CFOwned<CFArrayRef> localizations(CFBundleCopyBundleLocalizations(bundle.get()));
        const CFIndex count = localizations ? CFArrayGetCount(localizations.get()) : 0;
        for (CFIndex i = 0; i < count; ++i) {
            const auto localization =
                static_cast<CFStringRef>(CFArrayGetValueAtIndex(localizations.get(), i));
            const std::optional<std::string> language = Utf8Of(localization);
            for (const char* key : keys) {
                std::optional<std::string> text = localizedValue(key, localization);
                if (language && text) {
                    values.emplace(*language, *text);
                    break;
                }
            }
        }
        return values;
    }

private:
    std::optional<std::string> localizedValue(const char* key, CFStringRef localization) const {
        CFOwned<CFStringRef> keyString = MakeString(key);
        // An empty fallback marks "none": an empty name is no name anyway.
        CFOwned<CFStringRef> found(CFBundleCopyLocalizedStringForLocalization(
            bundle.get(), keyString.get(), CFSTR(""), CFSTR("InfoPlist"), localization));
        std::optional<std::string> text = Utf8Of(found.get());
        return text && !text->empty() ? text : std::nullopt;
    }

    CFOwned<CFBundleRef> bundle;
};

std::string firstOf(const BundleReader& reader, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        std::string text = reader.value(key);
        if (!text.empty()) {
            return text;
        }
    }
    return {};
}

// The entry's plain Name is what a user with no language setting sees, not the
// language of whoever registers (an entry for all users must not be in one
// user's language). The bundle services read the language from these.
void forgetLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        unsetenv(variable);
    }
}

constexpr std::initializer_list<const char*> nameKeys = {"CFBundleDisplayName", "CFBundleName"};
constexpr std::initializer_list<const char*> commentKeys = {"CFBundleGetInfoString"};

// The bundle's own folder; refuses a path that names no bundle folder.
fs::path bundleFolder(const BundleReader& reader, const fs::path& path) {
    fs::path folder = reader.exists() ? reader.folder() : fs::path();
    if (folder.empty()) {
        Refuse(Quoted(path.string()) + " is not a bundle folder");
    }
    return folder;
}

std::string nameWithoutExtension(const fs::path& bundle) {
    std::string name = bundle.filename().string();
    if (name.ends_with(BundleLayout::applicationExtension)) {
        name.resize(name.size() - BundleLayout::applicationExtension.size());
    }
    return name;
}

fs::path launcherOf(const BundleReader& reader, const fs::path& bundle) {
    const std::string executable = reader.value("CFBundleExecutable");
    return bundle / BundleLayout::executableFolder /
           (executable.empty() ? nameWithoutExtension(bundle) : executable);
}

} // namespace

fs::path BundleLauncher(const fs::path& path) {
    const BundleReader reader(path);
    return launcherOf(reader, bundleFolder(reader, path));
}

bool BundlePassesArguments(const fs::path& path) {
    return BundleReader(path).isTrue(kBundleLaunchPassesArgumentsKey);
}

BundleInfo ReadBundleInfo(const fs::path& path) {
    forgetLanguage();
    const BundleReader reader(path);
    BundleInfo info;
    info.bundle = bundleFolder(reader, path);
    info.resources = reader.resources();
    info.identifier = reader.identifier();
    info.executable = launcherOf(reader, info.bundle);
    info.name = firstOf(reader, nameKeys);
    if (info.name.empty()) {
        info.name = nameWithoutExtension(info.bundle);
    }
    info.comment = reader.value("CFBundleGetInfoString");
    info.category = reader.value("LSApplicationCategoryType");
    info.iconFile = reader.value("CFBundleIconFile");
    info.localizedNames = reader.localized(nameKeys);
    info.localizedComments = reader.localized(commentKeys);
    info.passesArguments = reader.isTrue(kBundleLaunchPassesArgumentsKey);
    info.types = ReadBundleTypes(reader.get());
    return info;
}
