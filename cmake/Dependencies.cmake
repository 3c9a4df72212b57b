# Every outside library the build uses, found once here.
find_package(PkgConfig REQUIRED)
# Info.plist files are read with libplist.
pkg_check_modules(LIBPLIST REQUIRED IMPORTED_TARGET GLOBAL libplist-2.0)
# Desktop alerts: SDL's headers only; the library itself is loaded at run time.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
# mkbundle reads the ELF files it bundles libraries for with libelf.
pkg_check_modules(LIBELF REQUIRED IMPORTED_TARGET GLOBAL libelf)
# appbundle reads the sizes of icons with libpng.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET GLOBAL libpng)
# appbundle: an SVG icon must be XML with an svg root before it is installed.
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET GLOBAL expat)
# The bundle tool's tests build a program that needs an xcb-util library.
if(APPINTERFACE_TESTS)
    pkg_check_modules(XCB_ICCCM REQUIRED IMPORTED_TARGET GLOBAL xcb-icccm)
endif()
