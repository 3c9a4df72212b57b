// An Info.plist's top-level keys, each with its value as a CF object; or a
// strings file's entries, as a localization's info dictionary.
#pragma once

#include "CFDictionary.h"
#include "CoreFoundation/CoreFoundation.h"
#include "StringsFile.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class InfoDictionary {
public:
    /// No keys. Throws std::bad_alloc.
    InfoDictionary();
    /// The keys of the Info.plist at `path`; none when the file is missing,
    /// unreadable, not a regular file, too large, malformed, nested too deep or
    /// not a dictionary.
    static InfoDictionary Read(const std::string& path);
    /// The keys of the property list `plist` (XML in any encoding its byte-order
    /// mark or declaration names, or binary), on the same terms.
    static InfoDictionary Parse(std::string_view plist);
    /// The strings file's entries, each value a string. Throws std::bad_alloc.
    static InfoDictionary OfStrings(const StringsEntries& strings);

    /// The value of `key`, or null when there is none. The dictionary keeps it.
    CFTypeRef valueOf(std::string_view key) const { return keys->valueOf(key); }
    /// The keys as a dictionary object, in the file's order. It lives as long as
    /// this, whatever its users retain and release.
    const __CFDictionary& asCFDictionary() const { return *keys; }

private:
    std::unique_ptr<__CFDictionary> keys;
};

} // namespace platform
