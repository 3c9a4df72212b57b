// The process-wide catalog: a node id for every absolute path the File Manager
// meets, for as many paths as it keeps. Ids are given once and never reused, so
// a stale id cannot come to name a newer path.
#pragma once

#include "MacTypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

namespace FileCatalog {

/// The most paths the catalog keeps; the one used least recently goes first.
constexpr std::size_t keptPaths = std::size_t{1} << 16;

/// The id of `path` (absolute, without "." or ".." parts or a trailing slash),
/// given on first sight. `/` is fsRtDirID. Throws std::bad_alloc when memory or
/// the ids are used up.
UInt32 NodeIDOf(std::string_view path);

/// Whether `nodeID` still names the path it was given to, which becomes the most
/// recently used, as NodeIDOf of that path would make it: a caller that
/// remembers the id of a path learns it again without hashing the path.
bool StillNames(UInt32 nodeID);

/// The id `path` holds now, without giving it one.
std::optional<UInt32> KnownNodeIDOf(std::string_view path);

/// Whether `nodeID` has been given to a path, whether or not it still names it.
bool WasGiven(UInt32 nodeID);

/// The path that `nodeID` was given to, or nothing when it was given to none
/// (fsRtParID among them) or its path has since been let go.
std::optional<std::string> PathOf(UInt32 nodeID);

} // namespace FileCatalog

} // namespace platform
