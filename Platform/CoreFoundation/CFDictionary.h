// The dictionary object: string keys, each with a CF object it retains, in the
// order they were added. An Info.plist's own dictionaries, and a bundle's
// Info.plist itself.
#pragma once

#include "CFObject.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct __CFDictionary final : platform::CFObject {
    explicit __CFDictionary(Lifetime lifetime = Lifetime::counted)
        : CFObject(platform::CFTypeIDs::dictionary, lifetime) {}
    ~__CFDictionary() override;

    /// Takes over one reference to `value` (null is not held).
    void add(std::string key, CFTypeRef value);
    /// The value of `key`, or null when there is none. The dictionary keeps it.
    CFTypeRef valueOf(std::string_view key) const;

    std::vector<std::pair<std::string, CFTypeRef>> entries;
};
