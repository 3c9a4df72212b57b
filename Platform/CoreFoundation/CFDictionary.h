// The dictionary object: string keys, each with a CF object it retains.
#pragma once

#include "CFObject.h"

#include <string>
#include <utility>
#include <vector>

struct __CFDictionary final : platform::CFObject {
    __CFDictionary() : CFObject(platform::CFTypeIDs::dictionary) {}
    ~__CFDictionary() override;

    /// Takes over one reference to `value` (null is not held).
    void add(std::string key, CFTypeRef value);

    std::vector<std::pair<std::string, CFTypeRef>> entries;
};
