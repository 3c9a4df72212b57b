// The bundle object: a folder and, once asked for, the keys of its Info.plist
// and of its localization in the user's language, and its loaded executable.
#pragma once

#include "BundleLocation.h"
#include "CFObject.h"
#include "InfoDictionary.h"
#include "LoadedExecutable.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct __CFBundle final : platform::CFObject {
    __CFBundle(platform::BundleLocation location, Lifetime lifetime)
        : CFObject(platform::CFTypeIDs::bundle, lifetime), location(std::move(location)) {}

    const platform::BundleLocation location;
    /// Read when a key is first asked for, then kept while the bundle lives.
    mutable std::optional<platform::InfoDictionary> info;
    /// The chosen localization's InfoPlist.strings, read like `info`.
    mutable std::optional<platform::InfoDictionary> localInfo;
    /// Unloaded when the bundle is freed.
    mutable platform::LoadedExecutable executable;
};

namespace platform {

/// The bundle's Info.plist keys, read on the first call; none when the bundle
/// has no Info.plist or it cannot be read. Throws std::bad_alloc.
const InfoDictionary& InfoOf(const __CFBundle& bundle);
/// The keys the bundle's localization for the user's languages gives in its
/// InfoPlist.strings, read on the first call; none when it has no such
/// localization or file. Throws std::bad_alloc.
const InfoDictionary& LocalInfoOf(const __CFBundle& bundle);

/// The bundle's CFBundleExecutable when it is a file name (never a path); empty
/// when it has none. Throws std::bad_alloc.
std::string ExecutableNameOf(const __CFBundle& bundle);

/// The path of the executable `name` in the first of the bundle's executable
/// folders (Contents/MacOS, Contents/Linux) that has it; nothing when none has.
/// Throws std::bad_alloc.
std::optional<std::string> FoundExecutablePathOf(const __CFBundle& bundle, std::string_view name);

/// The found path, or else Contents/MacOS/<name>, for a caller that reports why
/// the executable is not there. Throws std::bad_alloc.
std::string ExecutablePathOf(const __CFBundle& bundle, std::string_view name);

} // namespace platform
