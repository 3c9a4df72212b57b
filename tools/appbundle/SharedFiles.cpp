#include "SharedFiles.h"

#include "DataFolder.h"
#include "Refresh.h"
#include "Refusal.h"

#include <algorithm>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

// Hidden, and not named like a manifest, so that no desktop tool or listing
// takes it for an entry.
const fs::path sharedListPath = applicationsFolder / ".appbundle-shared";

bool contains(const std::vector<fs::path>& paths, const fs::path& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// A manifest that cannot be read still stands for a registration.
bool anythingRegistered(const fs::path& data) {
    std::error_code error;
    for (const auto& item : fs::directory_iterator(data / applicationsFolder, error)) {
        if (!IdentifierOfManifest(item.path().filename().string()).empty()) {
            return true;
        }
    }
    return false;
}

} // namespace

Manifest ReadSharedList(const fs::path& data) {
    try {
        return ReadManifest(data / sharedListPath).value_or(Manifest{data, {}, {}, {}, {}, false});
    } catch (const Refusal& refusal) {
        std::fprintf(stderr, "appbundle: warning: %s; shared folders are left in place\n",
                     refusal.message.c_str());
        return Manifest{data, {}, {}, {}, {}, false};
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
        if (!contains(foldersBefore, folder) && !contains(shared.folders, folder)) {
            shared.folders.push_back(folder);
        }
    }
    std::vector<fs::path> made;
    for (const fs::path& cache : DesktopCaches()) {
        if (IsThere(data / cache) && !contains(before, cache)) {
            made.push_back(cache);
            if (!contains(shared.files, cache)) {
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
}
