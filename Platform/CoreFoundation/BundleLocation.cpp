#include "BundleLocation.h"

#include "AppInterface/BundleConventions.h"
#include "CoreFoundation/CoreFoundation.h"
#include "Support/PathParts.h"

#include <climits>
#include <sys/auxv.h>
#include <unistd.h>

namespace platform {

namespace {

bool isExecutableFolder(std::string_view name) {
    for (const auto folder : BundleLayout::executableFolders) {
        if (name == folder) {
            return true;
        }
    }
    return false;
}

} // namespace

BundleLocation BundleLocationOf(std::string_view executablePath) {
    const auto executableFolder = PathParts::FolderOf(executablePath);
    const auto contents = PathParts::FolderOf(executableFolder);
    if (isExecutableFolder(PathParts::NameOf(executableFolder)) &&
        PathParts::NameOf(contents) == BundleLayout::contents) {
        return {std::string(PathParts::FolderOf(contents)), true};
    }
    return {std::string(executableFolder), false};
}

std::string RunningExecutablePath(const char* selfLink) {
    char path[PATH_MAX];
    const auto length = readlink(selfLink, path, sizeof path);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof path) {
        return std::string(path, static_cast<std::size_t>(length));
    }
    // The name given to exec may be relative or a link; it is resolved against
    // the current folder, which is right unless the process changed it first.
    const auto* startedAs = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    return startedAs != nullptr ? PathParts::RealPathOf(startedAs) : std::string();
}

} // namespace platform
