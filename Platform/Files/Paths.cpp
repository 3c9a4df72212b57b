// Between paths and references: FSPathMakeRef, FSRefMakePath, CFURLGetFSRef.
#include "Catalog.h"
#include "CoreFoundation/CoreFoundation.h"
#include "FaultPoints.h"
#include "Items.h"
#include "Support/ErrnoResults.h"
#include "Support/PathParts.h"

#include <cerrno>
#include <climits>
#include <cstring>

using namespace platform;

namespace {

/// `path` made absolute, with every folder on the way resolved; the last part
/// stays as it is, so a symbolic link there is not followed.
OSErr canonicalPath(std::string path, std::string& canonical) {
    // Trailing slashes are dropped while a lone "/" is kept, so "a/b//" becomes "a/b"; an empty
    // input gives fnfErr.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (path.empty()) {
        return fnfErr;
    }
    // A bare name such as "x" has no folder part, so the current folder "." is resolved in its
    // place.
    const bool relativeName = path.find('/') == std::string::npos;
    const std::string folder(relativeName ? "." : PathParts::FolderOf(path));
    const std::string_view name = PathParts::NameOf(path);
    // For "/", "." or "..", the last part is itself a folder to resolve, so the whole path goes to
    // RealPathOf; otherwise only the folder is resolved and the name is appended unchanged.
    const bool whole = path == "/" || name == "." || name == "..";
    const std::string resolved = PathParts::RealPathOf((whole ? path : folder).c_str());
    // An empty result is taken as failure, and errno is turned into a file-access result.
    if (resolved.empty()) {
        return ResultOfErrno(errno, FailedWork::fileAccess);
    }
    canonical = whole ? resolved : PathParts::ChildOf(resolved, name);
    return noErr;
}

} // namespace

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
    return ServeFileCall(FileCall::FSPathMakeRef, [&]() -> OSErr {
        if (path == nullptr || ref == nullptr) {
            return paramErr;
        }
        std::string canonical;
        if (const OSErr err = canonicalPath(reinterpret_cast<const char*>(path), canonical);
            err != noErr) {
            return err;
        }
        return MakeRefAt(canonical, ref, isDirectory);
    });
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
    return ServeFileCall(FileCall::FSRefMakePath, [&]() -> OSErr {
        if (ref == nullptr || path == nullptr) {
            return paramErr;
        }
        FoundItem item;
        if (const OSErr err = FindItem(ref, item); err != noErr) {
            return err;
        }
        // The copy takes the terminating NUL as well, so a path of n bytes needs maxPathSize of at
        // least n + 1; a 10-byte path with maxPathSize 10 gives pathTooLongErr.
        if (item.path.size() >= maxPathSize) {
            return pathTooLongErr;
        }
        std::memcpy(path, item.path.c_str(), item.path.size() + 1);
        return noErr;
    });
}

Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef) {
    UInt8 path[PATH_MAX];
    if (url == nullptr || fsRef == nullptr ||
        !CFURLGetFileSystemRepresentation(url, true, path, sizeof path)) {
        return false;
    }
    // The bundle's folders are reached through whatever links lead to them.
    const std::string resolved = PathParts::RealPathOf(reinterpret_cast<const char*>(path));
    if (resolved.empty()) {
        return false;
    }
    // The path is resolved fully, final link included, before FSPathMakeRef, which by itself would
    // leave a final symbolic link unfollowed.
    return FSPathMakeRef(reinterpret_cast<const UInt8*>(resolved.c_str()), fsRef, nullptr) == noErr;
}
