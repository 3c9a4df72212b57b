// The list of what register wrote, kept beside the entry so that unregister
// takes back exactly that.
#pragma once

#include "DefaultApplications.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct Manifest {
    std::filesystem::path bundle;               // where the bundle was registered from
    std::string name;                           // its menu name, one line (OneLine)
    std::vector<std::filesystem::path> files;   // inside the data folder, relative
    std::vector<std::filesystem::path> folders; // made by register, relative (shared list only)
    DefaultsRecord defaults;                    // what register changed in mimeapps.list
    bool byWatcher = false;                     // made by appbundle watch, which may take it back
    // Shared list only: the data folder and the folders above it that register
    // made, counted from the data folder up.
    unsigned madeDataLevels = 0;
};

/// The manifest of the entry for `identifier`, relative to the data folder.
std::filesystem::path ManifestPath(const std::string& identifier);
/// The entry for `identifier`, relative to the data folder.
std::filesystem::path EntryPath(const std::string& identifier);
/// The link to the bundle's launcher that the entry for `identifier` starts
/// when the launcher's own path cannot stand in it unquoted, relative to the
/// data folder.
std::filesystem::path LauncherLinkPath(const std::string& identifier);
/// The identifier whose manifest `fileName` is; empty when it is none.
std::string IdentifierOfManifest(const std::string& fileName);

std::string ManifestText(const Manifest& manifest);

/// The identifiers that have a manifest in the data folder `data`, sorted.
std::vector<std::string> RegisteredIdentifiers(const std::filesystem::path& data);

/// The manifest in the file at `path`; nothing when there is no such file.
/// Throws Refusal, one line saying what is wrong, when it is damaged: no
/// regular file, cut short, a line register does not write, or a path outside
/// the data folder.
std::optional<Manifest> ReadManifest(const std::filesystem::path& path);
