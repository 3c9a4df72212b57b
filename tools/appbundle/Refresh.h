// Telling the desktop that entries and icons changed.
#pragma once

#include <filesystem>
#include <vector>

/// The caches the refresh keeps, relative to the data folder: the desktop
/// database, the icon cache and the files of the shared MIME database.
std::vector<std::filesystem::path> DesktopCaches();

/// The folders of the shared MIME database in `dataFolder` (one per media
/// type, beside its packages), relative to it.
std::vector<std::filesystem::path> DesktopCacheFolders(const std::filesystem::path& dataFolder);

/// Rebuilds the shared MIME database from its packages, the desktop database
/// and the hicolor icon cache in `dataFolder` with the system's tools, where
/// they are on the PATH; silent otherwise. With `onlyExisting`, a cache that is
/// not there is not made.
void RefreshDesktop(const std::filesystem::path& dataFolder, bool system, bool onlyExisting);
