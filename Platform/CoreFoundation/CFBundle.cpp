#include "CFBundle.h"

#include "AppInterface/BundleConventions.h"
#include "CFString.h"
#include "CFURL.h"
#include "Support/PathParts.h"
#include "Support/ServiceCall.h"

#include <sys/stat.h>

using namespace platform;

const InfoDictionary& platform::InfoOf(const __CFBundle& bundle) {
    if (!bundle.info) {
        bundle.info = bundle.location.hasInfoPlist
                          ? InfoDictionary::Read(
                                PathParts::ChildOf(bundle.location.folder, BundleLayout::infoPlist))
                          : InfoDictionary();
    }
    return *bundle.info;
}

namespace {

// A new URL for a folder of the bundle, whether or not it exists; the caller
// releases it.
CFURLRef copyFolderURL(CFBundleRef bundle, std::string_view part) {
    const auto* object = CFObjectAs<__CFBundle>(bundle, CFTypeIDs::bundle);
    if (object == nullptr) {
        return nullptr;
    }
    return WithoutThrowing(
        [&] { return MakeCFURL(PathParts::ChildOf(object->location.folder, part)); });
}

} // namespace

CFBundleRef CFBundleGetMainBundle() {
    // Made once and never freed: every caller shares it and none releases it.
    static auto* const mainBundle = WithoutThrowing([] {
        return new __CFBundle(BundleLocationOf(RunningExecutablePath()),
                              CFObject::Lifetime::permanent);
    });
    return mainBundle;
}

CFBundleRef CFBundleCreate(CFAllocatorRef /*allocator*/, CFURLRef bundleURL) {
    const auto* url = CFObjectAs<__CFURL>(bundleURL, CFTypeIDs::url);
    if (url == nullptr) {
        return nullptr;
    }
    return WithoutThrowing([&]() -> CFBundleRef {
        // The real folder, so that a bundle reached through a link reads the
        // Info.plist beside its own executable.
        std::string folder = PathParts::RealPathOf(url->path.c_str());
        struct stat status;
        if (folder.empty() || stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            return nullptr;
        }
        return new __CFBundle({std::move(folder), true}, CFObject::Lifetime::counted);
    });
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
    CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR(kInfoIdentifierKey));
    return CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value) : nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key) {
    const auto* object = CFObjectAs<__CFBundle>(bundle, CFTypeIDs::bundle);
    const auto* name = CFObjectAs<__CFString>(key, CFTypeIDs::string);
    if (object == nullptr || name == nullptr) {
        return nullptr;
    }
    return WithoutThrowing([&] {
        CFTypeRef localized = LocalInfoOf(*object).valueOf(name->utf8);
        return localized != nullptr ? localized : InfoOf(*object).valueOf(name->utf8);
    });
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle) {
    const auto* object = CFObjectAs<__CFBundle>(bundle, CFTypeIDs::bundle);
    if (object == nullptr) {
        return nullptr;
    }
    return WithoutThrowing([&]() -> CFDictionaryRef { return &InfoOf(*object).asCFDictionary(); });
}

bool BundleLaunchPassesArguments(CFBundleRef bundle) {
    CFTypeRef value =
        CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR(kBundleLaunchPassesArgumentsKey));
    return CFGetTypeID(value) == CFBooleanGetTypeID() &&
           CFBooleanGetValue(static_cast<CFBooleanRef>(value));
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) { return copyFolderURL(bundle, {}); }

CFURLRef CFBundleCopyBuiltInPlugInsURL(CFBundleRef bundle) {
    return copyFolderURL(bundle, BundleLayout::plugIns);
}

CFURLRef CFBundleCopyPrivateFrameworksURL(CFBundleRef bundle) {
    return copyFolderURL(bundle, BundleLayout::privateFrameworks);
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle) {
    return copyFolderURL(bundle, BundleLayout::resources);
}

CFURLRef CFBundleCopySharedFrameworksURL(CFBundleRef bundle) {
    return copyFolderURL(bundle, BundleLayout::sharedFrameworks);
}

CFURLRef CFBundleCopySharedSupportURL(CFBundleRef bundle) {
    return copyFolderURL(bundle, BundleLayout::sharedSupport);
}

CFURLRef CFBundleCopySupportFilesDirectoryURL(CFBundleRef bundle) {
    return copyFolderURL(bundle, BundleLayout::supportFiles);
}
