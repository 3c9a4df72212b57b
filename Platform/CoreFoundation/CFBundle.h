// The bundle object: a folder and, once asked for, the keys of its Info.plist.
#pragma once

#include "BundleLocation.h"
#include "CFObject.h"
#include "InfoDictionary.h"

#include <optional>
#include <utility>

struct __CFBundle final : platform::CFObject {
    __CFBundle(platform::BundleLocation location, Lifetime lifetime)
        : CFObject(platform::CFTypeIDs::bundle, lifetime), location(std::move(location)) {}

    const platform::BundleLocation location;
    /// Read when a key is first asked for, then kept while the bundle lives.
    mutable std::optional<platform::InfoDictionary> info;
};

namespace platform {

/// The bundle's Info.plist keys, read on the first call; none when the bundle
/// has no Info.plist or it cannot be read. Throws std::bad_alloc.
const InfoDictionary& InfoOf(const __CFBundle& bundle);

} // namespace platform
