// The URL object: an absolute file-system path, the only kind of URL the
// bundle services hand out.
#pragma once

#include "CFObject.h"

#include <string>
#include <utility>

struct __CFURL final : platform::CFObject {
    explicit __CFURL(std::string path)
        : CFObject(platform::CFTypeIDs::url), path(std::move(path)) {}

    const std::string path;
};

namespace platform {

/// A new URL for the file-system path `path`; the caller releases it.
CFURLRef MakeCFURL(std::string path);

} // namespace platform
