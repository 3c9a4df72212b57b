/*
 * Holds string keys with retained CF values in a vector of pairs, in the order added, and releases
 * each value when destroyed. `add` takes over one reference and `valueOf` scans for a key. The
 * CFDictionary functions check the object's type before they read it.
 */
#include "CFDictionary.h"

#include "CFString.h"

using namespace platform;

__CFDictionary::~__CFDictionary() {
    for (const auto& entry : entries) {
        CFRelease(entry.second);
    }
}

void __CFDictionary::add(std::string key, CFTypeRef value) {
    if (value == nullptr) {
        return;
    }
    // If `emplace_back` throws, the reference taken over is released before rethrowing, so the
    // caller owns nothing afterwards either way.
    try {
        entries.emplace_back(std::move(key), value);
    } catch (...) {
        CFRelease(value);
        throw;
    }
}

// This is a linear scan, so with a key added twice the first one wins.
CFTypeRef __CFDictionary::valueOf(std::string_view key) const {
    for (const auto& [name, value] : entries) {
        if (name == key) {
            return value;
        }
    }
    return nullptr;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary) {
    const auto* object = CFObjectAs<__CFDictionary>(dictionary, CFTypeIDs::dictionary);
    return object != nullptr ? static_cast<CFIndex>(object->entries.size()) : 0;
}

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
    const auto* object = CFObjectAs<__CFDictionary>(dictionary, CFTypeIDs::dictionary);
    const auto* name = CFObjectAs<__CFString>(key, CFTypeIDs::string);
    return object != nullptr && name != nullptr ? object->valueOf(name->utf8) : nullptr;
}
