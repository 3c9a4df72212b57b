#include "ApplicationExecutable.h"

#include "CoreFoundation/CFBundle.h"
#include "Support/ErrnoResults.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace Processes {

namespace {

// The executable of the application bundle at `folder`. Its Info.plist is read
// by the bundle services, under the limits every Info.plist here meets.
OSErr bundleExecutable(const std::string& folder, std::string& executablePath) {
    // Lives in this frame only, so no reference counting applies.
    const __CFBundle bundle({folder, true}, CFObject::Lifetime::permanent);
    const std::string name = ExecutableNameOf(bundle);
    if (name.empty()) {
        return paramErr;
    }
    executablePath = ExecutablePathOf(bundle, name);
    return noErr;
}

OSErr checkExecutableFile(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return ResultOfErrno(errno, FailedWork::programStart);
    }
    if (!S_ISREG(info.st_mode)) {
        return paramErr;
    }
    return access(path.c_str(), X_OK) == 0 ? noErr : permErr;
}

} // namespace

OSErr FindApplicationExecutable(const std::string& itemPath, std::string& executablePath) {
    struct stat info;
    if (stat(itemPath.c_str(), &info) != 0) {
        return ResultOfErrno(errno, FailedWork::programStart);
    }
    if (S_ISREG(info.st_mode)) {
        executablePath = itemPath;
    } else if (S_ISDIR(info.st_mode)) {
        const OSErr err = bundleExecutable(itemPath, executablePath);
        if (err != noErr) {
            return err;
        }
    } else {
        return paramErr;
    }
    return checkExecutableFile(executablePath);
}

} // namespace Processes

} // namespace platform
