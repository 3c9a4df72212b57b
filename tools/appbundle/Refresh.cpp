#include "Refresh.h"

#include "DataFolder.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

const fs::path databaseFile = applicationsFolder / "mimeinfo.cache";
const fs::path iconTheme = "icons/hicolor";
const fs::path iconCacheFile = iconTheme / "icon-theme.cache";
const fs::path themeIndex = iconTheme / "index.theme";
const fs::path mimeFolder = "mime";
const fs::path mimePackages = mimeFolder / "packages";
// What update-mime-database writes beside the packages and media folders.
constexpr const char* mimeDatabaseFiles[] = {
    "XMLnamespaces", "aliases",    "generic-icons", "globs",     "globs2", "icons",
    "magic",         "mime.cache", "subclasses",    "treemagic", "types",  "version"};

void runIfThere(const char* tool, const std::vector<std::string>& arguments) {
    const fs::path program = FindOnPath(tool);
    if (!program.empty()) {
        RunToEnd(program, arguments, true);
    }
}

bool isEmptyFolder(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error) && fs::is_empty(folder, error);
}

// A database of no package is no database: once the last package is gone, what
// the tool wrote goes too, so the folder is as it was before the first one.
void removeEmptyMimeDatabase(const fs::path& mime) {
    std::error_code error;
    for (const char* file : mimeDatabaseFiles) {
        RemoveFile(mime / file);
    }
    for (const auto& item : fs::directory_iterator(mime, error)) {
        if (item.path().filename() != "packages" && isEmptyFolder(item.path())) {
            fs::remove(item.path(), error);
        }
    }
}

} // namespace

std::vector<fs::path> DesktopCaches() { return {databaseFile, iconCacheFile}; }

void RefreshMimeDatabase(const fs::path& dataFolder) {
    if (!IsThere(dataFolder / mimePackages)) {
        return;
    }
    runIfThere("update-mime-database", {(dataFolder / mimeFolder).string()});
    if (isEmptyFolder(dataFolder / mimePackages)) {
        removeEmptyMimeDatabase(dataFolder / mimeFolder);
    }
}

void RefreshDesktop(const fs::path& dataFolder, bool system, bool onlyExisting) {
    RefreshMimeDatabase(dataFolder);
    if (IsThere(dataFolder / applicationsFolder) &&
        (!onlyExisting || IsThere(dataFolder / databaseFile))) {
        runIfThere("update-desktop-database", {"-q", (dataFolder / applicationsFolder).string()});
    }
    // A user's theme folder without an index is read through the system's, and
    // the cache tool wants an index unless told otherwise.
    const bool themed = system || IsThere(dataFolder / themeIndex);
    if (themed && IsThere(dataFolder / iconTheme) &&
        (!onlyExisting || IsThere(dataFolder / iconCacheFile))) {
        runIfThere("gtk-update-icon-cache", {"-q", "-f", "-t", (dataFolder / iconTheme).string()});
    }
}
