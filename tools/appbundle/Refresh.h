// Telling the desktop that entries and icons changed.
#pragma once

#include <filesystem>
#include <vector>

/// The caches the refresh keeps, relative to the data folder.
std::vector<std::filesystem::path> DesktopCaches();

/// Rebuilds the shared MIME database of `dataFolder` from its packages, as
/// after every change of one; once no package is left, removes what the
/// database tool wrote, leaving the mime and packages folders.
void RefreshMimeDatabase(const std::filesystem::path& dataFolder);

/// Rebuilds the MIME database (as above), the desktop database and the hicolor icon cache in
/// `dataFolder` with the system's tools, where they are on the PATH; silent otherwise. With
/// `onlyExisting`, a cache that is not there is not made.
void RefreshDesktop(const std::filesystem::path& dataFolder, bool system, bool onlyExisting);
