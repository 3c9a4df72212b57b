// Telling the desktop that entries and icons changed.
#pragma once

#include <filesystem>
#include <vector>

/// The caches the refresh keeps, relative to the data folder.
std::vector<std::filesystem::path> DesktopCaches();

/// Rebuilds the desktop database and the hicolor icon cache in `dataFolder`
/// with the system's tools, where they are on the PATH; silent otherwise.
/// With `onlyExisting`, a cache that is not there is not made.
void RefreshDesktop(const std::filesystem::path& dataFolder, bool system, bool onlyExisting);
