#include "BaseSystem.h"

#include <algorithm>
#include <string_view>

namespace {

// A library's stem is its file name before ".so": "libxcb-shm" for
// "libxcb-shm.so.0". A family ending in '*' takes every stem it begins.
struct Family {
    std::string_view stem;
    bool cLibrary = false; // part of the C library: a copy can never be used
};

constexpr Family baseFamilies[] = {
    // The C library and its loader: the loader and every part of the C library
    // must come from one build, and the machine's own loader is the one that
    // starts the program, so a copy of any of them would not work at all.
    {"libc", true},
    {"libm", true},
    {"libmvec", true},
    {"libpthread", true},
    {"libdl", true},
    {"librt", true},
    {"libutil", true},
    {"libresolv", true},
    {"libanl", true},
    {"libnsl", true},
    {"libBrokenLocale", true},
    {"libthread_db", true},
    {"libnss_*", true},
    {"ld-linux*", true},
    {"ld64", true},
    // Graphics: these loaders dispatch to the drivers installed for the
    // machine's own graphics card; a copy would find none, or the wrong ones.
    {"libGL"},
    {"libGLX"},
    {"libGLdispatch"},
    {"libOpenGL"},
    {"libEGL"},
    {"libGLESv1_CM"},
    {"libGLESv2"},
    {"libgbm"},
    {"libdrm"},
    {"libvulkan"},
    // X11 and Wayland clients: they speak to the machine's display server and
    // are loaded by its graphics drivers too. Of xcb, only the core library
    // (which libX11 needs) and the extensions the graphics drivers load with
    // it (DRI, GLX, Present, Sync, XFixes, RandR, SHM) are wherever X11 is;
    // xcb-util (icccm, keysyms, image, render-util, util, cursor) and the other
    // extensions (xinerama, xinput, xkb, ...) are packages of their own that
    // many machines lack, so they travel with the bundle.
    {"libX11"},
    {"libX11-xcb"},
    {"libxcb"},
    {"libxcb-dri2"},
    {"libxcb-dri3"},
    {"libxcb-glx"},
    {"libxcb-present"},
    {"libxcb-sync"},
    {"libxcb-xfixes"},
    {"libxcb-randr"},
    {"libxcb-shm"},
    {"libXau"},
    {"libXdmcp"},
    {"libXext"},
    {"libXrender"},
    {"libXrandr"},
    {"libXi"},
    {"libXfixes"},
    {"libXcursor"},
    {"libXinerama"},
    {"libXxf86vm"},
    {"libXss"},
    {"libXcomposite"},
    {"libXdamage"},
    {"libxshmfence"},
    {"libwayland-*"},
    // Services of the machine: sound, the message bus, devices and fonts, whose
    // protocols and configuration files follow the machine's release.
    {"libasound"},
    {"libpulse*"},
    {"libjack"},
    {"libdbus-1"},
    {"libudev"},
    {"libsystemd"},
    {"libfontconfig"},
    // Sanitizer runtimes: only a checking build links them, which runs where it
    // was built, and the runtime must be the one of the compiler that built it.
    {"libasan"},
    {"libubsan"},
    {"liblsan"},
    {"libtsan"},
    {"libhwasan"},
    // Not here: the C++ runtime (libstdc++, libgcc_s). A program built with a
    // newer compiler needs a newer one than an older machine has, and a copy
    // works beside the machine's C library.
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
        baseFamilies, [&](const Family& family) { return inFamily(family.stem, stem(name)); });
}

bool IsCLibraryPart(const std::string& name) {
    return std::ranges::any_of(baseFamilies, [&](const Family& family) {
        return family.cLibrary && inFamily(family.stem, stem(name));
    });
}

bool NamesLibrary(const std::string& given, const std::string& name) {
    return given == name || given == stem(name);
}
