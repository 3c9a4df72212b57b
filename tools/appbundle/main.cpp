// appbundle: puts bundles in the desktop's application menu and opens them.

#include "OpenBundle.h"
#include "Options.h"
#include "Refusal.h"
#include "Registration.h"
#include "Watcher.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each extra argument becomes an absolute, lexically normalised folder. Only when none is given do
// the default folders take their place, per user or for all users as options.system says.
WatchSettings WatchSettingsOf(const AppbundleOptions& options) {
    WatchSettings settings{{}, options.system, options.quietPeriod};
    for (const std::string& folder : options.extra) {
        std::filesystem::path path = std::filesystem::absolute(folder).lexically_normal();
        // "Apps/" names the folder Apps, not an empty name inside it.
        if (!path.has_filename() && path != path.root_path()) {
            // "/home/u/Apps/" keeps an empty filename after normalising, so parent_path gives
            // "/home/u/Apps". The root "/" is left alone, since its parent is itself.
            path = path.parent_path();
        }
        settings.folders.push_back(path);
    }
    if (settings.folders.empty()) {
        settings.folders = DefaultWatchedFolders(options.system);
    }
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    // A Refusal thrown by any command is reported here, and its status becomes the exit code;
    // other exceptions are not caught.
    try {
        const AppbundleOptions options =
            ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        switch (options.command) {
        case Command::help:
            std::fputs(UsageText(appbundleDeclaration).c_str(), stdout);
            break;
        case Command::registerBundle:
            RegisterBundle(options.target, options.system, options.replace, options.makeDefault);
            break;
        case Command::unregisterBundle:
            UnregisterBundle(options.target, options.system);
            break;
        case Command::list:
            ListBundles(options.system);
            break;
        case Command::open:
            // open and check return their own status; the other commands fall through to
            // succeeded.
            return options.withDocuments ? OpenDocumentsWith(options.target, options.extra)
                                         : OpenBundle(options.target, options.extra);
        case Command::check:
            return CheckBundleStarts(options.target) ? succeeded : refusedStatus;
        case Command::watch:
            // Blocks until SIGTERM or SIGINT ends the watch.
            WatchFolders(WatchSettingsOf(options));
            break;
        }
        return succeeded;
    } catch (const Refusal& refusal) {
        ReportRefusal(refusal.message);
        return refusal.status;
    }
}
