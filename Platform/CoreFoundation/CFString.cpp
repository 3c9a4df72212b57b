#include "CFString.h"

#include "Support/MacRoman.h"
#include "Support/ServiceCall.h"
#include "Support/UTF8.h"

#include <cstring>
#include <map>
#include <memory>

using namespace platform;

CFStringRef platform::MakeCFString(std::string utf8) {
    return new __CFString(std::move(utf8), CFObject::Lifetime::counted);
}

Boolean platform::CopyAsCString(std::string_view bytes, void* buffer, CFIndex bufferSize) {
    if (buffer == nullptr || bufferSize <= 0 ||
        bytes.size() >= static_cast<std::size_t>(bufferSize)) {
        return false;
    }
    auto* out = static_cast<char*>(buffer);
    std::memcpy(out, bytes.data(), bytes.size());
    out[bytes.size()] = '\0';
    return true;
}

CFStringRef __CFStringMakeConstantString(const char* cString) {
    return WithoutThrowing([&]() -> CFStringRef {
        // Keyed by the text, not the pointer: the same literal in two places is one
        // constant. Each key views the text of its own string. The table is never
        // destroyed either, so the constants stay reachable to the very end.
        static auto& constants = *new std::map<std::string_view, CFStringRef>;
        const auto found = constants.find(cString);
        if (found != constants.end()) {
            return found->second;
        }
        // Owned here until the table holds it, so that a failed insert frees it.
        auto made = std::make_unique<__CFString>(cString, CFObject::Lifetime::permanent);
        constants.emplace(made->utf8, made.get());
        return made.release();
    });
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef /*alloc*/, const char* cStr,
                                      CFStringEncoding encoding) {
    if (cStr == nullptr) {
        return nullptr;
    }
    return WithoutThrowing([&]() -> CFStringRef {
        const std::string_view bytes(cStr);
        if (encoding == kCFStringEncodingMacRoman) {
            return MakeCFString(MacRoman::ToUTF8(bytes));
        }
        if (encoding == kCFStringEncodingUTF8 && UTF8::IsValid(bytes)) {
            return MakeCFString(std::string(bytes));
        }
        return nullptr;
    });
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
    const auto* object = CFObjectAs<__CFString>(string, CFTypeIDs::string);
    if (object == nullptr) {
        return false;
    }
    return WithoutThrowing([&]() -> Boolean {
        std::string macRoman;
        std::string_view bytes;
        if (encoding == kCFStringEncodingUTF8) {
            bytes = object->utf8;
        } else if (encoding == kCFStringEncodingMacRoman &&
                   MacRoman::FromUTF8(object->utf8, macRoman)) {
            bytes = macRoman;
        } else {
            return false;
        }
        // A NUL inside would end the C string early and silently shorten the text.
        return bytes.find('\0') == std::string_view::npos &&
               CopyAsCString(bytes, buffer, bufferSize);
    });
}
