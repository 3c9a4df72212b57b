// The libraries a bundle leaves to the machine it is opened on.
#pragma once

#include <string>

/// Whether the library file `name` (as a program names it: "libc.so.6") is
/// part of the base system that every machine has, or must take from the
/// machine itself.
bool IsBaseSystemLibrary(const std::string& name);

/// What a base-system library is, in words a user of any distribution knows.
struct BaseLibraryKind {
    const char* what;    // "the X11 client library"
    const char* install; // what gives it: "install your distribution's X11 libraries"
};

/// The kind of the base-system library `name`; null when it is none.
const BaseLibraryKind* BaseSystemKind(const std::string& name);

/// Whether the library file `name` is part of the C library or its loader,
/// which only the machine's own copy can be: a bundled copy would not work.
bool IsCLibraryPart(const std::string& name);

/// Whether `given` (from the command line) names the library file `name`:
/// either exactly ("libasound.so.2") or without its ".so" ending ("libasound").
bool NamesLibrary(const std::string& given, const std::string& name);
