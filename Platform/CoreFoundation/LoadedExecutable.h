// A bundle's executable loaded into this process, as a loadable module.
#pragma once

#include <string>

namespace platform {

class LoadedExecutable {
public:
    LoadedExecutable() = default;
    /// Unloads what is still loaded.
    ~LoadedExecutable();
    LoadedExecutable(const LoadedExecutable&) = delete;
    LoadedExecutable& operator=(const LoadedExecutable&) = delete;

    bool isLoaded() const { return module != nullptr; }
    /// Loads the regular file at `path`, unless something is loaded already.
    /// False when it is no file or no module that loads here.
    bool load(const std::string& path);
    /// The address of the exported symbol `name`; null when there is none or
    /// nothing is loaded.
    void* symbol(const char* name) const;
    void unload();

private:
    void* module = nullptr;
};

} // namespace platform
