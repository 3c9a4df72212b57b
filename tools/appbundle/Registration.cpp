#include "Registration.h"

#include "BundleInfo.h"
#include "DataFile.h"
#include "DataFolder.h"
#include "DesktopEntry.h"
#include "Icons.h"
#include "Manifest.h"
#include "Refresh.h"
#include "Refusal.h"
#include "TypeFiles.h"

#include "CoreFoundation/CoreFoundation.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace fs = std::filesystem;

namespace {

// Entry file names are made of the identifier: it must stay one plain name.
constexpr std::size_t longestIdentifier = 200;

bool isPlainIdentifier(const std::string& identifier) {
    const auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_';
    };
    return !identifier.empty() && identifier.size() <= longestIdentifier && identifier[0] != '.' &&
           std::all_of(identifier.begin(), identifier.end(), plain);
}

std::string checkedIdentifier(const BundleInfo& info) {
    std::error_code error;
    if (info.identifier.empty() &&
        !fs::is_regular_file(info.bundle / BundleLayout::infoPlist, error)) {
        Refuse(Quoted(info.bundle.string()) + " has no readable " +
               std::string(BundleLayout::infoPlist));
    }
    if (info.identifier.empty()) {
        Refuse(Quoted(info.bundle.string()) + " has no CFBundleIdentifier");
    }
    if (!isPlainIdentifier(info.identifier)) {
        Refuse("the identifier " + Quoted(info.identifier) +
               " is not made of letters, digits, '.', '-' and '_'");
    }
    return info.identifier;
}

bool contains(const std::vector<fs::path>& paths, const fs::path& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// What one register call wrote, taken back when it cannot finish.
class Writing {
public:
    Writing(const fs::path& data, const Manifest& earlier) : data(data), earlier(earlier) {}

    void write(const DataFile& file) {
        const std::vector<fs::path> newFolders = MakeFolders(data, file.relative.parent_path());
        made.insert(made.end(), newFolders.begin(), newFolders.end());
        const bool wasOurs = contains(earlier.files, file.relative);
        WriteWhole(data / file.relative, file.contents);
        if (!wasOurs) {
            added.push_back(file.relative);
        }
    }

    void takeBack() const {
        for (const fs::path& file : added) {
            std::error_code ignored;
            fs::remove(data / file, ignored);
        }
        RemoveEmptyFolders(data, made);
    }

    const std::vector<fs::path>& madeFolders() const { return made; }
    void noteAdded(const fs::path& file) { added.push_back(file); }

private:
    const fs::path& data;
    const Manifest& earlier;
    std::vector<fs::path> added;
    std::vector<fs::path> made;
};

Manifest registration(const BundleInfo& info, const fs::path& data, const Manifest& earlier,
                      const std::vector<DataFile>& files, Writing& writing) {
    Manifest manifest{info.bundle, {}, earlier.folders, earlier.defaults};
    for (const DataFile& file : files) {
        writing.write(file);
        manifest.files.push_back(file.relative);
    }
    manifest.folders.insert(manifest.folders.end(), writing.madeFolders().begin(),
                            writing.madeFolders().end());
    // What the earlier registration wrote and this one does not (an icon of
    // another size) goes.
    for (const fs::path& file : earlier.files) {
        if (!contains(manifest.files, file) && !contains(DesktopCaches(), file)) {
            RemoveFile(data / file);
        }
    }
    std::vector<fs::path> cachesBefore;
    for (const fs::path& cache : DesktopCaches()) {
        if (IsThere(data / cache)) {
            cachesBefore.push_back(cache);
        }
    }
    RefreshDesktop(data, data == DataFolder(true), false);
    // A cache the refresh made is this registration's to take back.
    for (const fs::path& cache : DesktopCaches()) {
        const bool made = IsThere(data / cache) && !contains(cachesBefore, cache);
        if (made) {
            writing.noteAdded(cache);
        }
        if (made || (contains(earlier.files, cache) && IsThere(data / cache))) {
            manifest.files.push_back(cache);
        }
    }
    manifest.folders = RemoveEmptyFolders(data, manifest.folders);
    return manifest;
}

// The identifier of the registration that `target` names: a bundle's path, or
// the identifier itself.
std::string registeredIdentifier(const std::string& target, const fs::path& data) {
    if (isPlainIdentifier(target) && !target.ends_with(BundleLayout::applicationExtension)) {
        return target;
    }
    std::error_code error;
    const fs::path bundle = fs::weakly_canonical(fs::absolute(target, error), error);
    // The bundle may have moved or gone since: its manifest still knows it.
    for (const auto& item : fs::directory_iterator(data / applicationsFolder, error)) {
        const std::string identifier = IdentifierOfManifest(item.path().filename().string());
        if (identifier.empty()) {
            continue;
        }
        const std::optional<Manifest> manifest = ReadManifest(item.path());
        if (manifest && manifest->bundle == bundle) {
            return identifier;
        }
    }
    Refuse(Quoted(target) + " is not registered");
}

} // namespace

void RegisterBundle(const fs::path& bundle, bool system, bool makeDefault) {
    const BundleInfo info = ReadBundleInfo(bundle);
    const std::string identifier = checkedIdentifier(info);
    if (access(info.executable.c_str(), X_OK) != 0) {
        Refuse(Quoted(info.bundle.string()) + " has no executable " +
               Quoted(info.executable.string()));
    }
    const fs::path data = DataFolder(system);
    const Manifest earlier =
        ReadManifest(data / ManifestPath(identifier)).value_or(Manifest{{}, {}, {}, {}});

    std::vector<DataFile> files = ThemeIcons(info, identifier);
    const DesktopTypes types = DesktopTypesOf(info);
    files.push_back(
        {EntryPath(identifier), DesktopEntryText(info, files.empty() ? "" : identifier, types)});
    AddTypeFiles(files, info, identifier, types);
    for (const DataFile& file : files) {
        if (IsThere(data / file.relative) && !contains(earlier.files, file.relative)) {
            Refuse(Quoted((data / file.relative).string()) +
                   " exists and was not written by appbundle");
        }
    }

    std::error_code error;
    fs::create_directories(data, error);
    Writing writing(data, earlier);
    try {
        Manifest manifest = registration(info, data, earlier, files, writing);
        manifest.defaults = SetDefaultApplications(
            DefaultApplicationsFile(system),
            makeDefault && info.passesArguments ? types.defaultTypes : std::vector<std::string>{},
            EntryPath(identifier).filename().string(), earlier.defaults);
        WriteWhole(data / ManifestPath(identifier), ManifestText(manifest));
    } catch (const Refusal&) {
        writing.takeBack();
        throw;
    }
}

void UnregisterBundle(const std::string& target, bool system) {
    const fs::path data = DataFolder(system);
    const std::string identifier = registeredIdentifier(target, data);
    const std::optional<Manifest> manifest = ReadManifest(data / ManifestPath(identifier));
    if (!manifest) {
        Refuse(Quoted(identifier) + " is not registered");
    }
    for (const fs::path& file : manifest->files) {
        RemoveFile(data / file);
    }
    RestoreDefaultApplications(DefaultApplicationsFile(system), manifest->defaults,
                               EntryPath(identifier).filename().string());
    RemoveFile(data / ManifestPath(identifier));
    RefreshMimeDatabase(data);
    RemoveEmptyFolders(data, manifest->folders);
    RefreshDesktop(data, system, true);
}

void ListBundles(bool system) {
    const fs::path folder = DataFolder(system) / applicationsFolder;
    std::error_code error;
    std::set<fs::path> manifests;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        if (!IdentifierOfManifest(item.path().filename().string()).empty()) {
            manifests.insert(item.path());
        }
    }
    for (const fs::path& path : manifests) {
        try {
            const std::optional<Manifest> manifest = ReadManifest(path);
            std::printf("%s\t%s\t%s\n", IdentifierOfManifest(path.filename().string()).c_str(),
                        manifest->bundle.c_str(),
                        IsThere(manifest->bundle) ? "present" : "missing");
        } catch (const Refusal& refusal) {
            std::fprintf(stderr, "appbundle: %s\n", refusal.message.c_str());
        }
    }
}
