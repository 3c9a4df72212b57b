// What a bundle owes for the library linked into its launcher: libplist's
// notice and its licence's text, in every bundle mkbundle makes.
#pragma once

#include <filesystem>
#include <string>

/// The notice for a bundle whose launcher is Contents/MacOS/`executable`:
/// libplist, its licence, and the Debian source package and version the
/// launcher was built from.
std::string LibplistNotice(const std::string& executable);

/// Writes the notice and the licence's text into the bundle's notices folder.
/// Throws std::filesystem::filesystem_error.
void WriteLauncherNotices(const std::filesystem::path& bundle, const std::string& executable);
