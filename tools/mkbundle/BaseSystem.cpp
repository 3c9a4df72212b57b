#include "BaseSystem.h"

#include <algorithm>
#include <string_view>

namespace {

// A library's stem is its file name before ".so": "libxcb-shm" for
// "libxcb-shm.so.0". A family ending in '*' takes every stem it begins.
constexpr std::string_view baseFamilies[] = {
    // The C library and its loader: the loader and every part of the C library
    // must come from one build, and the machine's own loader is the one that
    // starts the program.
    "libc",
    "libm",
    "libmvec",
    "libpthread",
    "libdl",
    "librt",
    "libutil",
    "libresolv",
    "libanl",
    "libnsl",
    "libBrokenLocale",
    "libthread_db",
    "libnss_*",
    "ld-linux*",
    "ld64",
    // Graphics: these loaders dispatch to the drivers installed for the
    // machine's own graphics card; a copy would find none, or the wrong ones.
    "libGL",
    "libGLX",
    "libGLdispatch",
    "libOpenGL",
    "libEGL",
    "libGLESv1_CM",
    "libGLESv2",
    "libgbm",
    "libdrm",
    "libvulkan",
    // X11 and Wayland clients: they speak to the machine's display server and
    // are loaded by its graphics drivers too.
    "libX11",
    "libX11-xcb",
    "libxcb*",
    "libXau",
    "libXdmcp",
    "libXext",
    "libXrender",
    "libXrandr",
    "libXi",
    "libXfixes",
    "libXcursor",
    "libXinerama",
    "libXxf86vm",
    "libXss",
    "libXcomposite",
    "libXdamage",
    "libxshmfence",
    "libwayland-*",
    // Services of the machine: sound, the message bus, devices and fonts, whose
    // protocols and configuration files follow the machine's release.
    "libasound",
    "libpulse*",
    "libjack",
    "libdbus-1",
    "libudev",
    "libsystemd",
    "libfontconfig",
    // Sanitizer runtimes: only a checking build links them, which runs where it
    // was built, and the runtime must be the one of the compiler that built it.
    "libasan",
    "libubsan",
    "liblsan",
    "libtsan",
    "libhwasan",
};

std::string_view stem(std::string_view name) { return name.substr(0, name.find(".so")); }

bool inFamily(std::string_view family, std::string_view libraryStem) {
    if (family.ends_with('*')) {
        return libraryStem.starts_with(family.substr(0, family.size() - 1));
    }
    return libraryStem == family;
}

} // namespace

bool IsBaseSystemLibrary(const std::string& name) {
    return std::ranges::any_of(
        baseFamilies, [&](std::string_view family) { return inFamily(family, stem(name)); });
}

bool NamesLibrary(const std::string& given, const std::string& name) {
    return given == name || given == stem(name);
}
