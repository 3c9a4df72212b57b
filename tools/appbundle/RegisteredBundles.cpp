/*
 * Reads every registration in a data folder as a RegisteredBundle, keeping a damaged manifest
 * together with its reason, and matches what a user calls a bundle against them.
 * FindRegisteredBundle refuses a name that matches several. NotRegistered and DamagedRegistration
 * build the one-line messages, which point to appbundle unregister for damaged registrations.
 */
#include "RegisteredBundles.h"

#include "DataFolder.h"
#include "Refusal.h"

#include "AppInterface/BundleConventions.h"
#include "CoreFoundation/CoreFoundation.h"

#include <algorithm>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

bool names(const std::string& name, const RegisteredBundle& registered) {
    // A damaged registration has no manifest to compare with, so only its identifier can name it.
    if (!registered.damage.empty()) {
        return name == registered.identifier;
    }
    const fs::path& bundle = registered.manifest.bundle;
    const std::string folderName = bundle.filename().string();
    // For a bundle at /opt/Foo.app, both "Foo" and "Foo.app" match the folder name. The menu name
    // is compared with the name after OneLine.
    if (name == registered.identifier || name == folderName ||
        name + std::string(BundleLayout::applicationExtension) == folderName ||
        (!registered.manifest.name.empty() && OneLine(name) == registered.manifest.name)) {
        return true;
    }
    // A path: the bundle may have moved or gone since, so it is not resolved.
    std::error_code error;
    // Only a name with a slash is taken as a path. It is made absolute against the current folder
    // and normalised without needing to exist, then compared with the recorded bundle path.
    return name.find('/') != std::string::npos &&
           fs::weakly_canonical(fs::absolute(name, error), error) == bundle;
}

std::string unregisterCommand(const std::string& identifier, bool system) {
    return "appbundle unregister " + std::string(system ? "--system " : "") + identifier;
}

} // namespace

std::vector<RegisteredBundle> RegisteredBundles(const fs::path& data) {
    std::vector<RegisteredBundle> registered;
    for (const std::string& identifier : RegisteredIdentifiers(data)) {
        try {
            // A missing manifest (nullopt) skips the identifier. A Refusal keeps the identifier
            // with an empty manifest and the message as its damage.
            if (std::optional<Manifest> manifest = ReadManifest(data / ManifestPath(identifier))) {
                registered.push_back({identifier, std::move(*manifest), {}});
            }
        } catch (const Refusal& refusal) {
            registered.push_back({identifier, {}, refusal.message});
        }
    }
    return registered;
}

std::string DamagedRegistration(const RegisteredBundle& registered, bool system) {
    return "the registration " + Quoted(registered.identifier) +
           " cannot be followed: " + registered.damage + "; " +
           unregisterCommand(Quoted(registered.identifier), system) +
           " takes out what is named after it";
}

std::string NotRegistered(const std::string& name, bool system) {
    std::string damaged;
    for (const RegisteredBundle& registered : RegisteredBundles(DataFolder(system))) {
        if (!registered.damage.empty()) {
            // All damaged identifiers are listed, because any of them may be the one meant.
            damaged += (damaged.empty() ? "" : ", ") + Quoted(registered.identifier);
        }
    }
    if (damaged.empty()) {
        return Quoted(name) + " is not registered";
    }
    return Quoted(name) + " is not registered, unless it is a damaged registration (" + damaged +
           "), which only its identifier names: " + unregisterCommand("IDENTIFIER", system);
}

std::optional<RegisteredBundle> FindRegisteredBundle(const std::string& name, bool system) {
    std::vector<RegisteredBundle> found;
    for (RegisteredBundle& registered : RegisteredBundles(DataFolder(system))) {
        if (names(name, registered)) {
            found.push_back(std::move(registered));
        }
    }
    // When several registrations match, for example one by folder name and another by menu name,
    // the name is refused instead of guessed.
    if (found.size() > 1) {
        std::string list;
        for (const RegisteredBundle& registered : found) {
            list += (list.empty() ? "" : ", ") + registered.identifier + " (" +
                    Quoted(registered.manifest.bundle.string()) + ")";
        }
        Refuse(Quoted(name) + " names several registered bundles: " + list +
               "; give its identifier");
    }
    // One match is answered; no match gives nullopt.
    return found.empty() ? std::nullopt : std::optional(std::move(found.front()));
}
