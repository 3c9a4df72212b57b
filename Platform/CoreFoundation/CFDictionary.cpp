#include "CFDictionary.h"

#include "CFString.h"

using namespace platform;

const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key) {
    // An Info.plist's own dictionaries share the type but carry nothing.
    const auto* dictionary =
        dynamic_cast<const __CFDictionary*>(CFObjectAs<CFObject>(theDict, CFTypeIDs::dictionary));
    const auto* name = CFObjectAs<__CFString>(key, CFTypeIDs::string);
    return dictionary != nullptr && name != nullptr ? dictionary->keys.valueOf(name->utf8)
                                                    : nullptr;
}
