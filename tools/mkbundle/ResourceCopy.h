// How the resources are copied into a bundle: what a link names is copied
// under the link's name, so that the bundle holds the files themselves.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// One item of the bundle's Resources as it will be written.
struct ResourceEntry {
    enum class Kind { file, folder, link };
    Kind kind = Kind::file;
    std::filesystem::path source;     // what is copied (through any links)
    std::filesystem::path inBundle;   // relative to the bundle's folder
    std::filesystem::path linkTarget; // a link kept as a link: its target as written
};

struct ResourceCopies {
    std::vector<ResourceEntry> entries; // each folder before what it holds
};

/// Plans the copies of `resources` into Contents/Resources. Inside a resource
/// folder, a relative link that stays inside the folder stays a link; every
/// other link is replaced by a copy of what it names. Set-user-ID and
/// set-group-ID bits are dropped, with a line added to `warnings`. Throws
/// BundleRefusal for a link that names nothing, a link to a folder that holds
/// it, or an item that is no file, folder or link.
ResourceCopies PlanResourceCopies(const std::vector<std::filesystem::path>& resources,
                                  std::vector<std::string>& warnings);

/// Writes the planned copies into the bundle at `bundle`. Throws
/// std::filesystem::filesystem_error.
void CopyResources(const ResourceCopies& copies, const std::filesystem::path& bundle);
