/*
 * Names the desktop caches relative to a data folder and rebuilds them with update-mime-database,
 * update-desktop-database and gtk-update-icon-cache, when those are on the PATH, with their output
 * discarded. Each tool runs only when its source folder exists and, with onlyExisting, only when
 * its cache already exists as well.
 */
#include "Refresh.h"

#include "Command.h"
#include "DataFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path databaseFile = applicationsFolder / "mimeinfo.cache";
const fs::path iconTheme = "icons/hicolor";
const fs::path iconCacheFile = iconTheme / "icon-theme.cache";
const fs::path themeIndex = iconTheme / "index.theme";
const fs::path mimeFolder = "mime";
const fs::path mimePackages = mimeFolder / "packages";
const fs::path mimeCacheFile = mimeFolder / "mime.cache";
// What update-mime-database writes beside the packages and media folders.
constexpr const char* mimeDatabaseFiles[] = {
    "XMLnamespaces", "aliases",    "generic-icons", "globs",     "globs2", "icons",
    "magic",         "mime.cache", "subclasses",    "treemagic", "types",  "version"};

// A tool that is not found is skipped without a word, and what RunCommand answers is not looked
// at.
void runIfThere(const char* tool, const std::vector<std::string>& arguments) {
    if (const std::optional<fs::path> program = FindOnPath(tool)) {
        RunCommand(*program, arguments, CommandOutput::discarded);
    }
}

} // namespace

std::vector<fs::path> DesktopCaches() {
    // Like the manifest's files, these paths are relative to the data folder.
    std::vector<fs::path> caches = {databaseFile, iconCacheFile};
    for (const char* file : mimeDatabaseFiles) {
        caches.push_back(mimeFolder / file);
    }
    return caches;
}

std::vector<fs::path> DesktopCacheFolders(const fs::path& dataFolder) {
    std::vector<fs::path> folders;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(dataFolder / mimeFolder, error)) {
        // Every folder under mime except packages is one the MIME tool writes for a media type,
        // and it is answered relative to the data folder.
        if (item.path().filename() != mimePackages.filename() && item.is_directory(error)) {
            folders.push_back(mimeFolder / item.path().filename());
        }
    }
    return folders;
}

void RefreshDesktop(const fs::path& dataFolder, bool system, bool onlyExisting) {
    // The shared MIME database wants rebuilding after every change of a package.
    if (IsThere(dataFolder / mimePackages) &&
        (!onlyExisting || IsThere(dataFolder / mimeCacheFile))) {
        runIfThere("update-mime-database", {(dataFolder / mimeFolder).string()});
    }
    if (IsThere(dataFolder / applicationsFolder) &&
        (!onlyExisting || IsThere(dataFolder / databaseFile))) {
        runIfThere("update-desktop-database", {"-q", (dataFolder / applicationsFolder).string()});
    }
    // A user's theme folder without an index is read through the system's, and
    // the cache tool wants an index unless told otherwise.
    const bool themed = system || IsThere(dataFolder / themeIndex);
    // -q keeps the tool quiet, -f forces a rebuild, and -t lets it build without an index.theme.
    if (themed && IsThere(dataFolder / iconTheme) &&
        (!onlyExisting || IsThere(dataFolder / iconCacheFile))) {
        runIfThere("gtk-update-icon-cache", {"-q", "-f", "-t", (dataFolder / iconTheme).string()});
    }
}
