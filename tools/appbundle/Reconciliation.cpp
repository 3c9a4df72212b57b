#include "Reconciliation.h"

#include "DataFolder.h"
#include "Manifest.h"
#include "Registration.h"

#include "CoreFoundation/CoreFoundation.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

} // namespace

bool IsBundleName(const std::string& name) {
    return name.size() > BundleLayout::applicationExtension.size() &&
           name.ends_with(BundleLayout::applicationExtension) && name[0] != '.';
}

std::vector<fs::path> BundlesIn(const fs::path& folder) {
    std::vector<fs::path> bundles;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        if (IsBundleName(item.path().filename().string()) && isFolder(item.path())) {
            bundles.push_back(item.path());
        }
    }
    std::sort(bundles.begin(), bundles.end());
    return bundles;
}

namespace {

// Takes back the watcher's registration `identifier` of `bundle`, if it is
// still the watcher's and still names that bundle.
bool takeBackWatched(const std::string& identifier, const fs::path& bundle, bool system,
                     bool onlyIfGone) {
    try {
        const std::optional<Manifest> manifest =
            ReadManifest(DataFolder(system) / ManifestPath(identifier));
        if (!manifest || !manifest->byWatcher || manifest->bundle != bundle ||
            (onlyIfGone && isFolder(bundle))) {
            return false;
        }
        UnregisterBundle(identifier, system);
        ReportChange("unregistered", identifier + " " + Quoted(bundle.string()));
        return true;
    } catch (const Refusal& refusal) {
        ReportRefusal(refusal);
        return false;
    }
}

} // namespace

bool TakeBackIfGone(const std::string& identifier, const fs::path& bundle, bool system) {
    return takeBackWatched(identifier, bundle, system, true);
}

bool TakeBackReplaced(const std::string& identifier, const fs::path& bundle, bool system) {
    return takeBackWatched(identifier, bundle, system, false);
}

std::map<fs::path, std::string> TakeBackGone(bool system) {
    const fs::path data = DataFolder(system);
    std::map<fs::path, std::string> left;
    for (const std::string& identifier : RegisteredIdentifiers(data)) {
        try {
            const std::optional<Manifest> manifest = ReadManifest(data / ManifestPath(identifier));
            if (manifest && manifest->byWatcher &&
                !TakeBackIfGone(identifier, manifest->bundle, system)) {
                left[manifest->bundle] = identifier;
            }
        } catch (const Refusal& refusal) {
            ReportRefusal(refusal);
        }
    }
    return left;
}

void ReportChange(const std::string& what, const std::string& detail) {
    std::printf("%s %s\n", what.c_str(), detail.c_str());
    std::fflush(stdout);
}

void ReportRefusal(const Refusal& refusal) {
    std::fprintf(stderr, "appbundle: %s\n", refusal.message.c_str());
}
