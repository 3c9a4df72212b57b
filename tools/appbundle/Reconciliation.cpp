/*
 * Helps the watcher compare its folders with the registrations in the data folder. It tells which
 * entries are bundles, whether a registration still matches its bundle on disk, and takes back the
 * watcher's own registrations whose bundles are gone or now carry another identifier. Only
 * manifests marked byWatcher are taken back; a user's registration is left alone. Each thing done
 * is journalled on standard output by ReportChange, and each refusal goes to standard error.
 */
#include "Reconciliation.h"

#include "DataFolder.h"
#include "Manifest.h"
#include "RegisteredBundles.h"
#include "Registration.h"

#include "AppInterface/BundleConventions.h"
#include "CoreFoundation/CoreFoundation.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace fs = std::filesystem;

// The name must be longer than the extension and must not be hidden, so ".app" alone and
// ".Foo.app" are not taken.
bool IsBundleName(const std::string& name) {
    return name.size() > BundleLayout::applicationExtension.size() &&
           name.ends_with(BundleLayout::applicationExtension) && name[0] != '.';
}

std::vector<fs::path> BundlesIn(const fs::path& folder) {
    std::vector<fs::path> bundles;
    std::error_code error;
    // A folder that cannot be read sets error and yields no items.
    for (const auto& item : fs::directory_iterator(folder, error)) {
        if (IsBundleName(item.path().filename().string()) && IsFolder(item.path())) {
            bundles.push_back(item.path());
        }
    }
    std::sort(bundles.begin(), bundles.end());
    return bundles;
}

bool IsRegisteredAsIs(const std::string& identifier, const fs::path& bundle, bool system) {
    const fs::path data = DataFolder(system);
    try {
        // A damaged manifest throws Refusal and counts as not registered as is, the same as a
        // missing one.
        const std::optional<Manifest> manifest = ReadManifest(data / ManifestPath(identifier));
        if (!manifest || manifest->bundle != bundle ||
            !std::all_of(manifest->files.begin(), manifest->files.end(),
                         [&](const fs::path& file) { return IsThere(data / file); })) {
            return false;
        }
    } catch (const Refusal&) {
        return false;
    }
    // The manifest is written last: whatever changed at the same tick or later
    // may not be in the registration.
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(data / ManifestPath(identifier), error);
    // Equal times count as later too: a file changed in the same clock tick as the manifest may
    // have been read before the change. The error is checked after each call.
    if (error || fs::last_write_time(bundle, error) >= written || error) {
        return false;
    }
    // Every item inside the bundle is checked against the manifest's time. An error while walking
    // ends the loop, and the answer is then false.
    for (auto item = fs::recursive_directory_iterator(bundle, error);
         !error && item != fs::recursive_directory_iterator(); item.increment(error)) {
        if (fs::last_write_time(item->path(), error) >= written || error) {
            return false;
        }
    }
    return !error;
}

namespace {

// Takes back the watcher's registration `identifier` of `bundle`, if it is
// still the watcher's and still names that bundle.
bool takeBackWatched(const std::string& identifier, const fs::path& bundle, bool system,
                     bool onlyIfGone) {
    try {
        const std::optional<Manifest> manifest =
            ReadManifest(DataFolder(system) / ManifestPath(identifier));
        // With onlyIfGone, a registration whose bundle folder is still there is kept.
        if (!manifest || !manifest->byWatcher || manifest->bundle != bundle ||
            (onlyIfGone && IsFolder(bundle))) {
            return false;
        }
        UnregisterBundle(identifier, system);
        ReportChange("unregistered", identifier + " " + Quoted(bundle.string()));
        return true;
    } catch (const Refusal& refusal) {
        ReportRefusal(refusal.message);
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
    // The watcher's registrations that stay, because the bundle is still there or taking it back
    // failed, are answered so the caller can match them with the bundles in its folders.
    for (const std::string& identifier : RegisteredIdentifiers(data)) {
        try {
            const std::optional<Manifest> manifest = ReadManifest(data / ManifestPath(identifier));
            if (manifest && manifest->byWatcher &&
                !TakeBackIfGone(identifier, manifest->bundle, system)) {
                left[manifest->bundle] = identifier;
            }
        } catch (const Refusal& refusal) {
            // A damaged manifest is reported together with what to do about it, and it is left out
            // of the answer.
            ReportRefusal(DamagedRegistration({identifier, {}, refusal.message}, system));
        }
    }
    return left;
}

void ReportChange(const std::string& what, const std::string& detail) {
    std::printf("%s %s\n", what.c_str(), detail.c_str());
    // Flushed at once, so that a reader on a pipe sees each line as it happens.
    std::fflush(stdout);
}
