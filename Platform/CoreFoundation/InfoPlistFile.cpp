/*
 * Gives empty bytes whenever the bounded read yields no value.
 */
#include "InfoPlistFile.h"

namespace platform {

BoundedBytes ReadInfoPlistFile(const std::string& path) {
    return ReadBoundedFile(path.c_str(), maxInfoPlistSize).value_or(BoundedBytes{});
}

} // namespace platform
