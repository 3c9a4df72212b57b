// The bundle object: a folder and, once asked for, the keys of its Info.plist
// and of its localization in the user's language.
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
    /// The chosen localization's InfoPlist.strings, read like `info`.
    mutable std::optional<platform::InfoDictionary> localInfo;
};

namespace platform {

/// The bundle's Info.plist keys, read on the first call; none when the bundle
/// has no Info.plist or it cannot be read. Throws std::bad_alloc.
const InfoDictionary& InfoOf(const __CFBundle& bundle);
/// The keys the bundle's localization for the user's languages gives in its
/// InfoPlist.strings, read on the first call; none when it has no such
/// localization or file. Throws std::bad_alloc.
const InfoDictionary& LocalInfoOf(const __CFBundle& bundle);

} // namespace platform
