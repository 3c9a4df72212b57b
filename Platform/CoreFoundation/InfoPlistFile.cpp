#include "InfoPlistFile.h"

namespace platform {

FileBytes ReadInfoPlistFile(const std::string& path) {
    return ReadBoundedFile(path.c_str(), maxInfoPlistSize).value_or(FileBytes{});
}

} // namespace platform
