#include "CFText.h"

#include <vector>

namespace {

// Info.plist files are read up to 1 MiB, so no value is longer.
constexpr CFIndex longestValue = CFIndex{1} << 20;
constexpr CFIndex firstGuess = 256;

} // namespace

std::optional<std::string> UTF8Of(CFTypeRef value) {
    if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID()) {
        return std::nullopt;
    }
    const auto text = static_cast<CFStringRef>(value);
    // The call says only that it failed; a bigger buffer tells whether room was why.
    for (CFIndex size = firstGuess; size <= 4 * longestValue; size *= 2) {
        std::vector<char> buffer(static_cast<std::size_t>(size));
        if (CFStringGetCString(text, buffer.data(), size, kCFStringEncodingUTF8)) {
            return std::string(buffer.data());
        }
    }
    return std::nullopt;
}

CFOwned<CFStringRef> MakeString(const std::string& text) {
    return CFOwned<CFStringRef>(
        CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8));
}

CFOwned<CFBundleRef> BundleAt(const std::filesystem::path& folder) {
    const std::string& bytes = folder.native();
    const CFOwned<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
        static_cast<CFIndex>(bytes.size()), true));
    return CFOwned<CFBundleRef>(url ? CFBundleCreate(kCFAllocatorDefault, url.get()) : nullptr);
}
