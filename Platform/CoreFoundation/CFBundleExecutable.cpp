// The bundle's executable: which file it is, and loading it as a plug-in.
#include "AppInterface/BundleConventions.h"
#include "CFBundle.h"

#include "CFString.h"
#include "CFURL.h"
#include "Support/PathParts.h"
#include "Support/ServiceCall.h"

#include <unistd.h>

using namespace platform;

namespace {

constexpr std::string_view executableKey = kInfoExecutableKey;

// A name that stays inside the folder it is looked up in.
bool isFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The bundle folder's name without its extension: "Name" for "Name.bundle".
std::string_view bundleNameOf(const __CFBundle& bundle) {
    const auto name = PathParts::NameOf(bundle.location.folder);
    const auto dot = name.rfind('.');
    return dot == 0 || dot == std::string_view::npos ? name : name.substr(0, dot);
}

const __CFBundle* bundleOf(CFBundleRef bundle) {
    return CFObjectAs<__CFBundle>(bundle, CFTypeIDs::bundle);
}

// Where the executable `name` lies in one of the executable folders.
std::string executableIn(const __CFBundle& bundle, std::string_view folder, std::string_view name) {
    return PathParts::ChildOf(
        PathParts::ChildOf(PathParts::ChildOf(bundle.location.folder, BundleLayout::contents),
                           folder),
        name);
}

// The executable's file name: the one the bundle names, else, when it names
// none, the bundle's own. Empty when the name it gives is no file name: a path
// would lead out of the bundle, and falling back would start another file.
std::string executableFileNameOf(const __CFBundle& bundle) {
    if (InfoOf(bundle).valueOf(executableKey) != nullptr) {
        return ExecutableNameOf(bundle);
    }
    const std::string_view name = bundleNameOf(bundle);
    return isFileName(name) ? std::string(name) : std::string();
}

bool load(const __CFBundle& bundle) {
    if (bundle.executable.isLoaded()) {
        return true;
    }
    const std::string name = executableFileNameOf(bundle);
    return !name.empty() && bundle.executable.load(ExecutablePathOf(bundle, name));
}

} // namespace

std::string platform::ExecutableNameOf(const __CFBundle& bundle) {
    const auto* name =
        CFObjectAs<__CFString>(InfoOf(bundle).valueOf(executableKey), CFTypeIDs::string);
    return name != nullptr && isFileName(name->utf8) ? name->utf8 : std::string();
}

std::optional<std::string> platform::FoundExecutablePathOf(const __CFBundle& bundle,
                                                           std::string_view name) {
    for (const auto folder : BundleLayout::executableFolders) {
        std::string path = executableIn(bundle, folder, name);
        if (access(path.c_str(), F_OK) == 0) {
            return path;
        }
    }
    return std::nullopt;
}

std::string platform::ExecutablePathOf(const __CFBundle& bundle, std::string_view name) {
    if (std::optional<std::string> found = FoundExecutablePathOf(bundle, name)) {
        return std::move(*found);
    }
    return executableIn(bundle, BundleLayout::executableFolders[0], name);
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) {
    const auto* object = bundleOf(bundle);
    if (object == nullptr) {
        return nullptr;
    }
    return WithoutThrowing([&]() -> CFURLRef {
        const std::string name = executableFileNameOf(*object);
        if (name.empty()) {
            return nullptr;
        }
        std::optional<std::string> path = FoundExecutablePathOf(*object, name);
        return path ? MakeCFURL(std::move(*path)) : nullptr;
    });
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle) {
    const auto* object = bundleOf(bundle);
    return object != nullptr && WithoutThrowing([&] { return load(*object); });
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName) {
    const auto* object = bundleOf(bundle);
    const auto* name = CFObjectAs<__CFString>(functionName, CFTypeIDs::string);
    // A NUL would cut the name short into another one.
    if (object == nullptr || name == nullptr || name->utf8.find('\0') != std::string::npos) {
        return nullptr;
    }
    return WithoutThrowing([&]() -> void* {
        return load(*object) ? object->executable.symbol(name->utf8.c_str()) : nullptr;
    });
}

void CFBundleUnloadExecutable(CFBundleRef bundle) {
    if (const auto* object = bundleOf(bundle)) {
        object->executable.unload();
    }
}
