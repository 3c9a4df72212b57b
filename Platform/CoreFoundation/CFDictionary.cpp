#include "CFDictionary.h"

#include "CFString.h"

using namespace platform;

// Delegating, so that the destructor releases what was added when a later
// key's allocation throws.
__CFDictionary::__CFDictionary(const InfoDictionary& keys) : __CFDictionary(Lifetime::permanent) {
    for (const auto& [key, value] : keys.items()) {
        std::string name(key);
        add(std::move(name), CFRetain(value));
    }
}

__CFDictionary::~__CFDictionary() {
    for (const auto& entry : entries) {
        CFRelease(entry.second);
    }
}

void __CFDictionary::add(std::string key, CFTypeRef value) {
    if (value == nullptr) {
        return;
    }
    try {
        entries.emplace_back(std::move(key), value);
    } catch (...) {
        CFRelease(value);
        throw;
    }
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary) {
    const auto* object = CFObjectAs<__CFDictionary>(dictionary, CFTypeIDs::dictionary);
    return object != nullptr ? static_cast<CFIndex>(object->entries.size()) : 0;
}

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
    const auto* object = CFObjectAs<__CFDictionary>(dictionary, CFTypeIDs::dictionary);
    const auto* name = CFObjectAs<__CFString>(key, CFTypeIDs::string);
    if (object == nullptr || name == nullptr) {
        return nullptr;
    }
    for (const auto& [entryKey, value] : object->entries) {
        if (entryKey == name->utf8) {
            return value;
        }
    }
    return nullptr;
}
