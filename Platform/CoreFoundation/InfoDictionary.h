// An Info.plist's top-level keys, each with its value as a CF object; or a
// strings file's entries, as a localization's info dictionary.
#pragma once

#include "CoreFoundation/CoreFoundation.h"
#include "StringsFile.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class InfoDictionary {
public:
    /// No keys.
    InfoDictionary() = default;
    /// The keys of the Info.plist at `path`; none when the file is missing,
    /// unreadable, not a regular file, too large, malformed, nested too deep or
    /// not a dictionary.
    static InfoDictionary Read(const std::string& path);
    /// The keys of the property list `plist` (XML in any encoding its byte-order
    /// mark or declaration names, or binary), on the same terms.
    static InfoDictionary Parse(std::string_view plist);
    /// The strings file's entries, each value a string. Throws std::bad_alloc.
    static InfoDictionary OfStrings(const StringsEntries& strings);

    InfoDictionary(InfoDictionary&& other) noexcept : entries(std::move(other.entries)) {}
    InfoDictionary& operator=(InfoDictionary&& other) noexcept;
    ~InfoDictionary();

    /// The value of `key`, or null when there is none. The dictionary keeps it.
    CFTypeRef valueOf(std::string_view key) const;
    /// Every key with its value, in the file's order.
    const std::vector<std::pair<std::string, CFTypeRef>>& items() const { return entries; }

private:
    void releaseValues();

    std::vector<std::pair<std::string, CFTypeRef>> entries;
};

} // namespace platform
