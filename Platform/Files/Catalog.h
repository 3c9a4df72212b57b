// The process-wide catalog: a node id for every absolute path the File Manager
// meets. Ids are given once and never reused, so a stale id cannot come to name
// a newer path.
#pragma once

#include "MacTypes.h"

#include <string>
#include <string_view>

namespace platform {

namespace FileCatalog {

/// The id of `path` (absolute, without "." or ".." parts or a trailing slash),
/// given on first sight. `/` is fsRtDirID. Throws std::bad_alloc when memory or
/// the ids are used up.
UInt32 NodeIDOf(std::string_view path);

/// The path that `nodeID` was given to, or null when it was given to none
/// (fsRtParID among them).
const std::string* PathOf(UInt32 nodeID);

} // namespace FileCatalog

} // namespace platform
