#include "BaseSystem.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr BaseLibraryKind cLibraryPart{"part of the C library",
                                       "install your distribution's C library (glibc) in full"};
constexpr BaseLibraryKind openGl{"an OpenGL library",
                                 "install your distribution's OpenGL libraries (Mesa, or those "
                                 "of your graphics card's driver)"};
constexpr BaseLibraryKind graphicsBuffers{"a graphics driver library",
                                          "install your distribution's Mesa graphics libraries"};
constexpr BaseLibraryKind vulkan{"the Vulkan loader", "install your distribution's Vulkan loader"};
constexpr BaseLibraryKind x11Client{"the X11 client library",
                                    "install your distribution's X11 libraries"};
constexpr BaseLibraryKind x11Protocol{"the XCB X11 protocol library",
                                      "install your distribution's X11 libraries"};
constexpr BaseLibraryKind x11Library{"an X11 library", "install your distribution's X11 libraries"};
constexpr BaseLibraryKind wayland{"a Wayland client library",
                                  "install your distribution's Wayland libraries"};
constexpr BaseLibraryKind alsa{"the ALSA sound library",
                               "install your distribution's ALSA library"};
constexpr BaseLibraryKind pulse{"the PulseAudio sound library",
                                "install your distribution's PulseAudio (or PipeWire) client "
                                "library"};
constexpr BaseLibraryKind jack{"the JACK sound library",
                               "install your distribution's JACK library"};
constexpr BaseLibraryKind dbus{"the D-Bus message bus library",
                               "install your distribution's D-Bus library"};
constexpr BaseLibraryKind udev{"the udev device library",
                               "install your distribution's udev (or systemd) library"};
constexpr BaseLibraryKind systemd{"the systemd library",
                                  "install your distribution's systemd library"};
constexpr BaseLibraryKind fontconfig{"the Fontconfig font library",
                                     "install your distribution's Fontconfig library"};
constexpr BaseLibraryKind sanitizer{"a sanitizer runtime of a checking build",
                                    "install the runtime of the compiler that built it, or "
                                    "bundle a build made without sanitizers"};

// A library's stem is its file name before ".so": "libxcb-shm" for
// "libxcb-shm.so.0". A family ending in '*' takes every stem it begins.
struct Family {
    std::string_view stem;
    const BaseLibraryKind& kind;
    bool cLibrary = false; // part of the C library: a copy can never be used
};

constexpr Family baseFamilies[] = {
    // The C library and its loader: the loader and every part of the C library
    // must come from one build, and the machine's own loader is the one that
    // starts the program, so a copy of any of them would not work at all.
    {"libc", cLibraryPart, true},
    {"libm", cLibraryPart, true},
    {"libmvec", cLibraryPart, true},
    {"libpthread", cLibraryPart, true},
    {"libdl", cLibraryPart, true},
    {"librt", cLibraryPart, true},
    {"libutil", cLibraryPart, true},
    {"libresolv", cLibraryPart, true},
    {"libanl", cLibraryPart, true},
    {"libnsl", cLibraryPart, true},
    {"libBrokenLocale", cLibraryPart, true},
    {"libthread_db", cLibraryPart, true},
    {"libnss_*", cLibraryPart, true},
    {"ld-linux*", cLibraryPart, true},
    {"ld64", cLibraryPart, true},
    // Graphics: these loaders dispatch to the drivers installed for the
    // machine's own graphics card; a copy would find none, or the wrong ones.
    {"libGL", openGl},
    {"libGLX", openGl},
    {"libGLdispatch", openGl},
    {"libOpenGL", openGl},
    {"libEGL", openGl},
    {"libGLESv1_CM", openGl},
    {"libGLESv2", openGl},
    {"libgbm", graphicsBuffers},
    {"libdrm", graphicsBuffers},
    {"libvulkan", vulkan},
    // X11 and Wayland clients: they speak to the machine's display server and
    // are loaded by its graphics drivers too. Of xcb, only the core library
    // (which libX11 needs) and the extensions the graphics drivers load with
    // it (DRI, GLX, Present, Sync, XFixes, RandR, SHM) are wherever X11 is;
    // xcb-util (icccm, keysyms, image, render-util, util, cursor) and the other
    // extensions (xinerama, xinput, xkb, ...) are packages of their own that
    // many machines lack, so they travel with the bundle.
    {"libX11", x11Client},
    {"libX11-xcb", x11Client},
    {"libxcb", x11Protocol},
    {"libxcb-dri2", x11Library},
    {"libxcb-dri3", x11Library},
    {"libxcb-glx", x11Library},
    {"libxcb-present", x11Library},
    {"libxcb-sync", x11Library},
    {"libxcb-xfixes", x11Library},
    {"libxcb-randr", x11Library},
    {"libxcb-shm", x11Library},
    {"libXau", x11Library},
    {"libXdmcp", x11Library},
    {"libXext", x11Library},
    {"libXrender", x11Library},
    {"libXrandr", x11Library},
    {"libXi", x11Library},
    {"libXfixes", x11Library},
    {"libXcursor", x11Library},
    {"libXinerama", x11Library},
    {"libXxf86vm", x11Library},
    {"libXss", x11Library},
    {"libXcomposite", x11Library},
    {"libXdamage", x11Library},
    {"libxshmfence", x11Library},
    {"libwayland-*", wayland},
    // Services of the machine: sound, the message bus, devices and fonts, whose
    // protocols and configuration files follow the machine's release.
    {"libasound", alsa},
    {"libpulse*", pulse},
    {"libjack", jack},
    {"libdbus-1", dbus},
    {"libudev", udev},
    {"libsystemd", systemd},
    {"libfontconfig", fontconfig},
    // Sanitizer runtimes: only a checking build links them, which runs where it
    // was built, and the runtime must be the one of the compiler that built it.
    {"libasan", sanitizer},
    {"libubsan", sanitizer},
    {"liblsan", sanitizer},
    {"libtsan", sanitizer},
    {"libhwasan", sanitizer},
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

bool IsBaseSystemLibrary(const std::string& name) { return BaseSystemKind(name) != nullptr; }

const BaseLibraryKind* BaseSystemKind(const std::string& name) {
    const auto family = std::ranges::find_if(
        baseFamilies, [&](const Family& family) { return inFamily(family.stem, stem(name)); });
    return family == std::end(baseFamilies) ? nullptr : &family->kind;
}

bool IsCLibraryPart(const std::string& name) {
    return std::ranges::any_of(baseFamilies, [&](const Family& family) {
        return family.cLibrary && inFamily(family.stem, stem(name));
    });
}

bool NamesLibrary(const std::string& given, const std::string& name) {
    return given == name || given == stem(name);
}
