/*
 * Makes URL objects from file-system paths and copies their path back out as a C string. A created
 * path is made absolute against the working directory and loses its trailing slashes.
 */
#include "CFURL.h"

#include "CFString.h"
#include "Support/PathParts.h"
#include "Support/ServiceCall.h"

#include <climits>
#include <unistd.h>

using namespace platform;

CFURLRef platform::MakeCFURL(std::string path) { return new __CFURL(std::move(path)); }

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean /*resolveAgainstBase*/,
                                         UInt8* buffer, CFIndex maxBufLen) {
    // Every URL here is already absolute, so there is no base to resolve against.
    const auto* object = CFObjectAs<__CFURL>(url, CFTypeIDs::url);
    return object != nullptr && CopyAsCString(object->path, buffer, maxBufLen);
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef /*allocator*/, const UInt8* buffer,
                                                 CFIndex bufLen, Boolean /*isDirectory*/) {
    if (buffer == nullptr || bufLen <= 0) {
        return nullptr;
    }
    return WithoutThrowing([&]() -> CFURLRef {
        std::string path(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(bufLen));
        // An embedded NUL would make the stored path differ from its C-string copy, so such a path
        // gives null.
        if (path.find('\0') != std::string::npos) {
            return nullptr;
        }
        // `bufLen` above zero keeps `front()` valid; a relative path like "a/b" is joined to the
        // current directory.
        if (path.front() != '/') {
            char here[PATH_MAX];
            if (getcwd(here, sizeof here) == nullptr) {
                return nullptr;
            }
            path = PathParts::ChildOf(here, path);
        }
        // Trailing slashes go but a lone slash stays: "/tmp//" becomes "/tmp", and "/" stays "/".
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        return MakeCFURL(std::move(path));
    });
}
