#include "SharedFiles.h"

#include "DataFolder.h"
#include "Refresh.h"
#include "Refusal.h"
#include "Warning.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Hidden, and not named like a manifest, so that no desktop tool or listing
// takes it for an entry.
const fs::path sharedListPath = applicationsFolder / ".appbundle-shared";

// A manifest that cannot be read still stands for a registration.
bool anythingRegistered(const fs::path& data) { return !RegisteredIdentifiers(data).empty(); }

} // namespace

Manifest ReadSharedList(const fs::path& data) {
    try {
        return ReadManifest(data / sharedListPath)
            .value_or(Manifest{data, {}, {}, {}, {}, false, 0});
    } catch (const Refusal& refusal) {
        Warn(refusal.message + "; shared folders are left in place");
        return Manifest{data, {}, {}, {}, {}, false, 0};
    }
}

std::vector<fs::path> RefreshShared(const fs::path& data, bool system, Manifest& shared) {
    std::vector<fs::path> before;
    for (const fs::path& cache : DesktopCaches()) {
        if (IsThere(data / cache)) {
            before.push_back(cache);
        }
    }
    const std::vector<fs::path> foldersBefore = DesktopCacheFolders(data);
    RefreshDesktop(data, system, false);
    for (const fs::path& folder : DesktopCacheFolders(data)) {
        if (!Contains(foldersBefore, folder) && !Contains(shared.folders, folder)) {
            shared.folders.push_back(folder);
        }
    }
    std::vector<fs::path> made;
    for (const fs::path& cache : DesktopCaches()) {
        if (IsThere(data / cache) && !Contains(before, cache)) {
            made.push_back(cache);
            if (!Contains(shared.files, cache)) {
                shared.files.push_back(cache);
            }
        }
    }
    return made;
}

void SettleShared(const fs::path& data, bool system, Manifest shared) {
    if (anythingRegistered(data)) {
        shared.folders = RemoveEmptyFolders(data, shared.folders);
        shared.bundle = data;
        WriteWhole(data / sharedListPath, ManifestText(shared));
        return;
    }
    for (const fs::path& file : shared.files) {
        RemoveFile(data, file);
    }
    RemoveFile(data, sharedListPath);
    // A cache that was there before the first registration is rebuilt
    // without the entries that are gone.
    RefreshDesktop(data, system, true);
    RemoveEmptyFolders(data, shared.folders);
    RemoveEmptyLevels(data, shared.madeDataLevels);
}
