#include "Refresh.h"

#include "Command.h"
#include "DataFolder.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

const fs::path databaseFile = applicationsFolder / "mimeinfo.cache";
const fs::path iconTheme = "icons/hicolor";
const fs::path iconCacheFile = iconTheme / "icon-theme.cache";
const fs::path themeIndex = iconTheme / "index.theme";

void runIfThere(const char* tool, const std::vector<std::string>& arguments) {
    if (const std::optional<fs::path> program = FindOnPath(tool)) {
        RunToEnd(*program, arguments, true);
    }
}

} // namespace

std::vector<fs::path> DesktopCaches() { return {databaseFile, iconCacheFile}; }

void RefreshDesktop(const fs::path& dataFolder, bool system, bool onlyExisting) {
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
