// The dictionary object: string keys, each with a CF object it retains. An
// Info.plist's own dictionaries, and a bundle's Info.plist itself.
#pragma once

#include "CFObject.h"
#include "InfoDictionary.h"

#include <string>
#include <utility>
#include <vector>

struct __CFDictionary final : platform::CFObject {
    explicit __CFDictionary(Lifetime lifetime = Lifetime::counted)
        : CFObject(platform::CFTypeIDs::dictionary, lifetime) {}
    /// The keys of `keys`, each value retained; never freed by CFRelease, as
    /// the bundle that keeps `keys` owns it. Throws std::bad_alloc.
    explicit __CFDictionary(const platform::InfoDictionary& keys);
    ~__CFDictionary() override;

    /// Takes over one reference to `value` (null is not held).
    void add(std::string key, CFTypeRef value);

    std::vector<std::pair<std::string, CFTypeRef>> entries;
};
