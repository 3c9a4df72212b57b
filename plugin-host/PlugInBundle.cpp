/*
 * Opens a plug-in bundle by turning a folder path into a URL for CFBundleCreate, then loads the
 * bundle's executable. Once it is loaded, lookUpSymbol can resolve exported functions by name. A
 * path to a file inside a bundle's executable folder is first traced back to the bundle folder, so
 * either path opens the same bundle.
 */
#include "PlugInBundle.h"

#include "AppInterface/BundleConventions.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// True when the folder has one of BundleLayout::executableFolders' names and sits directly in a
// folder named BundleLayout::contents.
bool isExecutableFolder(const fs::path& folder) {
    const auto& names = BundleLayout::executableFolders;
    return std::ranges::find(names, folder.filename().string()) != std::end(names) &&
           folder.parent_path().filename() == BundleLayout::contents;
}

} // namespace

PlugInBundle::PlugInBundle(const std::string& path) {
    const std::string folder = GetBundlePath(path);
    const CFOwned<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(folder.data()),
        static_cast<CFIndex>(folder.size()), true));
    bundle.reset(CFBundleCreate(kCFAllocatorDefault, url.get()));
    if (!bundle) {
        throw std::runtime_error("no plug-in bundle at " + path);
    }
    if (!CFBundleLoadExecutable(bundle.get())) {
        throw std::runtime_error("the executable of " + folder + " does not load");
    }
}

std::string PlugInBundle::GetBundlePath(const std::string& path) {
    const fs::path item = fs::absolute(path);
    std::error_code ignored;
    if (!fs::is_directory(item, ignored) && isExecutableFolder(item.parent_path())) {
        // Goes up past the module's executable folder and the contents folder to reach the bundle
        // folder itself.
        return item.parent_path().parent_path().parent_path().string();
    }
    return path;
}

void* PlugInBundle::lookUpSymbol(const char* name) const {
    const CFOwned<CFStringRef> symbol(
        CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8));
    if (!symbol) {
        return nullptr;
    }
    return CFBundleGetFunctionPointerForName(bundle.get(), symbol.get());
}
