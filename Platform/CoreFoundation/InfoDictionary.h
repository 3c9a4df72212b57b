// An Info.plist's top-level keys, each with its value as a CF object; or a
// strings file's entries, as a localization's info dictionary. A plain XML
// Info.plist is converted a key at a time, as its keys are asked for, so that a
// reader of a few keys pays for those rather than for all the list declares.
#pragma once

#include "AppInterface/BoundedFile.h"
#include "CFDictionary.h"
#include "CoreFoundation/CoreFoundation.h"
#include "StringsFile.h"
#include "XmlPlistEntries.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    /// The value of `key`, or null when there is none. The dictionary keeps it,
    /// and gives the same object for the key again, here and in asCFDictionary.
    /// Throws std::bad_alloc.
    CFTypeRef valueOf(std::string_view key) const;
    /// The keys as a dictionary object, in the file's order. It lives as long as
    /// this, whatever its users retain and release. Throws std::bad_alloc.
    const __CFDictionary& asCFDictionary() const;

private:
    static InfoDictionary FromBytes(BoundedBytes bytes);
    void convertAll() const;

    /// All keys; null until one asks for all of a list read a key at a time.
    mutable std::unique_ptr<__CFDictionary> keys;
    /// The plain XML list read a key at a time, held in the file's bytes or in
    /// the text they were converted to; and where its entries lie in it.
    BoundedBytes bytes;
    std::unique_ptr<std::string> convertedText;
    std::vector<XmlPlistEntry> entries;
    /// The values converted so far, by key.
    mutable std::unique_ptr<__CFDictionary> converted;
};

} // namespace platform
