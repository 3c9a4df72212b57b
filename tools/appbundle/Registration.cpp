#include "Registration.h"

#include "BundleCheck.h"
#include "BundleInfo.h"
#include "DataFile.h"
#include "DataFolder.h"
#include "DesktopEntry.h"
#include "Icons.h"
#include "Manifest.h"
#include "MimePackage.h"
#include "Refresh.h"
#include "Refusal.h"
#include "RegisteredBundles.h"
#include "SharedFiles.h"
#include "TypeFiles.h"
#include "TypeNames.h"
#include "Warning.h"

#include "AppInterface/BoundedFile.h"
#include "AppInterface/BundleConventions.h"
#include "CoreFoundation/CoreFoundation.h"

#include <unistd.h>

#include <cstdio>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t largestPackage = std::size_t{16} << 20;

std::string checkedIdentifier(const BundleInfo& info) {
    std::error_code error;
    if (info.identifier.empty() &&
        !fs::is_regular_file(info.bundle / BundleLayout::infoPlist, error)) {
        Refuse(Quoted(info.bundle.string()) + " has no readable " +
               std::string(BundleLayout::infoPlist));
    }
    if (info.identifier.empty()) {
        Refuse(Quoted(info.bundle.string()) + " has no " kInfoIdentifierKey);
    }
    if (!IsBundleIdentifier(info.identifier)) {
        Refuse(BundleIdentifierProblem(info.identifier));
    }
    return info.identifier;
}

// What one register call wrote, taken back when it cannot finish.
class Writing {
public:
    Writing(const fs::path& data, const Manifest& earlier) : data(data), earlier(earlier) {}

    void makeFolders(const fs::path& relative) {
        const std::vector<fs::path> newFolders = MakeFolders(data, relative);
        made.insert(made.end(), newFolders.begin(), newFolders.end());
    }

    void write(const DataFile& file) {
        makeFolders(file.relative.parent_path());
        const bool wasOurs = Contains(earlier.files, file.relative);
        if (file.linkTo.empty()) {
            WriteWhole(data / file.relative, file.contents);
        } else {
            WriteLink(data / file.relative, file.linkTo);
        }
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
    void noteAdded(const std::vector<fs::path>& files) {
        added.insert(added.end(), files.begin(), files.end());
    }

private:
    const fs::path& data;
    const Manifest& earlier;
    std::vector<fs::path> added;
    std::vector<fs::path> made;
};

// Writes the bundle's files and answers its manifest; the folders it made join
// the shared ones.
Manifest registration(const BundleInfo& info, const fs::path& data, const Manifest& earlier,
                      const std::vector<DataFile>& files, Writing& writing, Manifest& shared) {
    Manifest manifest{info.bundle, info.name, {}, {}, {}, false, 0};
    for (const DataFile& file : files) {
        writing.write(file);
        manifest.files.push_back(file.relative);
    }
    shared.folders.insert(shared.folders.end(), writing.madeFolders().begin(),
                          writing.madeFolders().end());
    // What the earlier registration wrote and this one does not (an icon of
    // another size) goes.
    for (const fs::path& file : earlier.files) {
        if (!Contains(manifest.files, file) && !Contains(DesktopCaches(), file)) {
            RemoveFile(data, file);
        }
    }
    return manifest;
}

void refuseCollision(const BundleInfo& info, const Manifest& earlier, bool system) {
    // Said as a whole command: the watcher, which meets this too, takes no --replace.
    Refuse("the identifier " + Quoted(info.identifier) + " is registered for " +
           Quoted(earlier.bundle.string()) + ", not " + Quoted(info.bundle.string()) +
           "; appbundle register --replace " + (system ? "--system " : "") +
           Quoted(info.bundle.string()) + " gives it to this one");
}

// The manifest written before any other file, naming every file this
// registration may write: a registration cut short by a kill leaves no file
// that a manifest does not own, and the next one takes up where it ended.
// (Folders are shared, and recorded in the shared list.)
Manifest intended(const Manifest& earlier, const BundleInfo& info,
                  const std::vector<DataFile>& files, bool byWatcher) {
    Manifest intent = earlier;
    intent.bundle = info.bundle;
    intent.name = info.name;
    intent.byWatcher = byWatcher;
    for (const DataFile& file : files) {
        if (!Contains(intent.files, file.relative)) {
            intent.files.push_back(file.relative);
        }
    }
    return intent;
}

} // namespace

std::string RegisterBundle(const fs::path& bundle, bool system, bool replace, bool makeDefault,
                           Registrar registrar) {
    const BundleInfo info = ReadBundleInfo(bundle);
    const std::string identifier = checkedIdentifier(info);
    if (info.executable.empty() || access(info.executable.c_str(), X_OK) != 0) {
        Refuse(Quoted(info.bundle.string()) + " has no executable in " +
               std::string(BundleLayout::executableFolder) +
               " that its " kInfoExecutableKey " names");
    }
    // A menu entry that could never start anything here is refused at once.
    if (const std::vector<std::string> lacking = SystemMismatches(info.bundle); !lacking.empty()) {
        std::string line;
        for (const std::string& mismatch : lacking) {
            line += (line.empty() ? "" : "; ") + mismatch;
        }
        Refuse(line);
    }
    // Everything a refusal may come of is settled before the data folder is touched.
    const fs::path data = DataFolder(system);
    std::vector<DataFile> files = ThemeIcons(info, identifier);
    const DesktopTypes types = DesktopTypesOf(info);
    AddDesktopEntry(files, info, data, identifier, files.empty() ? "" : identifier, types);
    AddTypeFiles(files, info, identifier, types);

    const DataFolderLock lock(data);
    const fs::path manifestPath = data / ManifestPath(identifier);
    std::optional<Manifest> earlierManifest;
    try {
        earlierManifest = ReadManifest(manifestPath);
    } catch (const Refusal& refusal) {
        Refuse(DamagedRegistration({identifier, {}, refusal.message}, system));
    }
    const Manifest earlier = earlierManifest.value_or(Manifest{});
    const bool byUser = earlierManifest && !earlierManifest->byWatcher;
    if (registrar == Registrar::watcher && byUser && earlier.bundle != info.bundle) {
        Refuse(Quoted(info.bundle.string()) + " has the identifier " + Quoted(identifier) + " of " +
               Quoted(earlier.bundle.string()) + ", registered by hand");
    }
    // A bundle that moved leaves nothing at its old path: that is no collision.
    if (!earlier.bundle.empty() && earlier.bundle != info.bundle && IsThere(earlier.bundle) &&
        !replace) {
        refuseCollision(info, earlier, system);
    }
    const bool byWatcher = registrar == Registrar::watcher && !byUser;

    for (const DataFile& file : files) {
        if (IsThere(data / file.relative) && !Contains(earlier.files, file.relative)) {
            Refuse(Quoted((data / file.relative).string()) +
                   " exists and was not written by appbundle");
        }
    }

    Manifest shared = ReadSharedList(data);
    shared.madeDataLevels = std::max(shared.madeDataLevels, lock.madeLevels());
    Writing writing(data, earlier);
    const Manifest intent = intended(earlier, info, files, byWatcher);
    try {
        writing.makeFolders(applicationsFolder);
        WriteWhole(manifestPath, ManifestText(intent));
        if (earlier.bundle.empty()) {
            writing.noteAdded({ManifestPath(identifier)});
        }
        Manifest manifest = registration(info, data, earlier, files, writing, shared);
        manifest.byWatcher = byWatcher;
        writing.noteAdded(RefreshShared(data, system, shared));
        manifest.defaults = SetDefaultApplications(
            DefaultApplicationsFile(system),
            makeDefault && info.passesArguments ? types.defaultTypes : std::vector<std::string>{},
            EntryPath(identifier).filename().string(), earlier.defaults);
        WriteWhole(manifestPath, ManifestText(manifest));
        SettleShared(data, system, shared);
    } catch (const Refusal&) {
        // The earlier manifest owns what the earlier registration wrote.
        std::error_code ignored;
        if (earlierManifest) {
            WriteWhole(manifestPath, ManifestText(earlier));
        } else {
            fs::remove(manifestPath, ignored);
        }
        writing.takeBack();
        throw;
    }
    return identifier;
}

namespace {

// The way out of a registration whose manifest cannot be followed: what is
// named after its identifier in the folders register writes is its own, and
// goes; nothing the manifest names is touched.
void unregisterDamaged(const fs::path& data, bool system, const RegisteredBundle& registered) {
    const std::string& identifier = registered.identifier;
    const std::string entryName = EntryPath(identifier).filename().string();
    std::vector<fs::path> own = {EntryPath(identifier), LauncherLinkPath(identifier),
                                 MimePackagePath(identifier)};
    for (const fs::path& icon : ThemeIconPaths(identifier, "apps")) {
        own.push_back(icon);
    }
    // The icons its package names may be another's too: they are only named.
    std::vector<std::string> typeIcons;
    if (const auto package =
            ReadBoundedFile((data / MimePackagePath(identifier)).c_str(), largestPackage)) {
        typeIcons = MimePackageIconNames(package->view());
    }
    unsigned removed = 0;
    for (const fs::path& file : own) {
        if (IsThere(data / file) && !IsFolder(data / file)) {
            RemoveFile(data, file);
            ++removed;
        }
    }
    const fs::path manifest = ManifestPath(identifier);
    if (!IsFolder(data / manifest)) {
        RemoveFile(data, manifest);
    }
    RemoveEmptyFolders(data, {manifest});
    Manifest shared = ReadSharedList(data);
    RefreshShared(data, system, shared);
    SettleShared(data, system, shared);

    std::string left;
    for (const std::string& name : typeIcons) {
        for (const fs::path& icon : ThemeIconPaths(name, "mimetypes")) {
            if (IsThere(data / icon)) {
                left += ", " + Quoted((data / icon).string());
            }
        }
    }
    const fs::path defaults = DefaultApplicationsFile(system);
    std::vector<std::string> types;
    try {
        types = DefaultTypesOf(defaults, entryName);
    } catch (const Refusal&) {
        // A list that cannot be read names nothing; the removal is done.
    }
    if (!types.empty()) {
        left += ", the default application of " + std::to_string(types.size()) +
                (types.size() == 1 ? " type" : " types") + " in " + Quoted(defaults.string());
    }
    // A folder in the manifest's place is not appbundle's to empty.
    if (IsThere(data / manifest)) {
        left += ", the folder " + Quoted((data / manifest).string());
    }
    const std::string done =
        registered.damage + "; took out the " + std::to_string(removed) +
        (removed == 1 ? " file" : " files") + " named after " + Quoted(identifier) +
        " (entry, icons, MIME types)" +
        (left.empty() ? "" : "; left what may be another's: " + left.substr(2));
    if (IsThere(data / manifest)) {
        Refuse(done);
    }
    Warn(done);
}

} // namespace

void UnregisterBundle(const std::string& target, bool system) {
    const fs::path data = DataFolder(system);
    const std::optional<RegisteredBundle> found = FindRegisteredBundle(target, system);
    if (!found) {
        Refuse(NotRegistered(target, system));
    }
    const DataFolderLock lock(data);
    // Another unregister may have taken it, or damaged it, while this one waited.
    std::optional<Manifest> manifest;
    try {
        manifest = ReadManifest(data / ManifestPath(found->identifier));
    } catch (const Refusal& refusal) {
        unregisterDamaged(data, system, {found->identifier, {}, refusal.message});
        return;
    }
    if (!manifest) {
        Refuse(Quoted(found->identifier) + " is not registered");
    }
    Manifest shared = ReadSharedList(data);
    for (const fs::path& file : manifest->files) {
        // A manifest of an earlier release lists the caches it made: they are
        // shared now.
        if (Contains(DesktopCaches(), file)) {
            shared.files.push_back(file);
        } else {
            RemoveFile(data, file);
        }
    }
    shared.folders.insert(shared.folders.end(), manifest->folders.begin(), manifest->folders.end());
    RestoreDefaultApplications(DefaultApplicationsFile(system), manifest->defaults,
                               EntryPath(found->identifier).filename().string());
    RemoveFile(data, ManifestPath(found->identifier));
    RefreshShared(data, system, shared);
    SettleShared(data, system, shared);
}

void ListBundles(bool system) {
    for (const RegisteredBundle& registered : RegisteredBundles(DataFolder(system))) {
        if (!registered.damage.empty()) {
            std::printf("%s\t\tdamaged\n", registered.identifier.c_str());
            Warn(DamagedRegistration(registered, system));
            continue;
        }
        const fs::path& bundle = registered.manifest.bundle;
        std::printf("%s\t%s\t%s\n", registered.identifier.c_str(), bundle.c_str(),
                    IsThere(bundle) ? "present" : "missing");
    }
}
