#ifndef PLUGINBUNDLE_H
#define PLUGINBUNDLE_H

#include "AppInterface/CFOwned.h"
#include "CoreFoundation/CoreFoundation.h"

#include <string>

/// A plug-in bundle opened and loaded as a Mac host does it, through the
/// platform's bundle services; its executable stays loaded while the object
/// lives. Not one of the library's classes: hosts use it with the platform alone.
class PlugInBundle {
public:
    /// Opens and loads the bundle at `path`, or the bundle around `path` when it
    /// names a module in a bundle's executable folder. Its executable is the one
    /// its Info.plist names, else the one named after the bundle. Throws
    /// std::runtime_error with a one-line reason when there is no such bundle or
    /// its executable does not load.
    explicit PlugInBundle(const std::string& path);
    PlugInBundle(const PlugInBundle&) = delete;
    PlugInBundle& operator=(const PlugInBundle&) = delete;

    /// The exported function of this name, or null when the plug-in has none.
    template <typename Function>
    Function* lookUp(const char* name) const {
        return reinterpret_cast<Function*>(lookUpSymbol(name));
    }

    /// The bundle folder that opening `path` opens.
    static std::string GetBundlePath(const std::string& path);

private:
    void* lookUpSymbol(const char* name) const;

    // Releasing the bundle unloads its executable.
    CFOwned<CFBundleRef> bundle;
};

#endif
