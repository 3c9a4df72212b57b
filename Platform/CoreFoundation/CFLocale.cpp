// Language identifiers, as the bundle services compare localizations.
#include "CFString.h"
#include "Localizations.h"
#include "Support/ServiceCall.h"

using namespace platform;

CFStringRef CFLocaleCreateCanonicalLanguageIdentifierFromString(CFAllocatorRef /*allocator*/,
                                                                CFStringRef localeIdentifier) {
    const auto* name = CFObjectAs<__CFString>(localeIdentifier, CFTypeIDs::string);
    // A null or non-string identifier gives null, as a rejected identifier does below.
    if (name == nullptr) {
        return nullptr;
    }
    return WithoutThrowing([&]() -> CFStringRef {
        // For example "en_us" comes back as "en-US"; an empty result means the name was rejected,
        // and gives null.
        std::string identifier = CanonicalLanguageIdentifier(name->utf8);
        return identifier.empty() ? nullptr : MakeCFString(std::move(identifier));
    });
}
