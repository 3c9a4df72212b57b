// Reading an Info.plist file's bytes without trusting what lies at its path.
#pragma once

#include "AppInterface/BoundedFile.h"

#include <cstddef>
#include <string>

namespace platform {

/// Far larger than any real Info.plist (they run to kilobytes); a bigger file is
/// treated as having no keys rather than read into memory.
inline constexpr std::size_t maxInfoPlistSize = 1024 * 1024;

/// The bytes of the regular file at `path` when it holds at most
/// maxInfoPlistSize bytes; no bytes when it is missing, unreadable, too large or
/// not a regular file (a FIFO or a device, even through a link, is never waited on).
BoundedBytes ReadInfoPlistFile(const std::string& path);

} // namespace platform
