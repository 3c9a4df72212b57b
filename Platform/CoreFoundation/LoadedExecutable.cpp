#include "LoadedExecutable.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace platform {

LoadedExecutable::~LoadedExecutable() { unload(); }

bool LoadedExecutable::load(const std::string& path) {
    if (isLoaded()) {
        return true;
    }
    // dlopen would wait on a FIFO and read a device for ever.
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    // RTLD_NOW: an import that does not resolve fails the load, not a later call.
    // RTLD_LOCAL: one plug-in's symbols never stand in for another's.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return module != nullptr;
}

void* LoadedExecutable::symbol(const char* name) const {
    return isLoaded() ? dlsym(module, name) : nullptr;
}

void LoadedExecutable::unload() {
    if (isLoaded()) {
        dlclose(module);
        module = nullptr;
    }
}

} // namespace platform
