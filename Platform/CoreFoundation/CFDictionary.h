// The dictionary object: a bundle's Info.plist keys, seen through the
// dictionary calls. The bundle owns it, as it owns the keys.
#pragma once

#include "CFObject.h"
#include "InfoDictionary.h"

struct __CFDictionary final : platform::CFObject {
    explicit __CFDictionary(const platform::InfoDictionary& keys)
        : CFObject(platform::CFTypeIDs::dictionary, Lifetime::permanent), keys(keys) {}

    const platform::InfoDictionary& keys;
};
