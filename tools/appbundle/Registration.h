// Putting bundles in the application menu and taking them out again.
#pragma once

#include <filesystem>
#include <string>

/// Who asks for a registration: the watcher takes back only its own.
enum class Registrar { user, watcher };

/// Writes the bundle's desktop entry, icons, MIME types and manifest into the
/// data folder (replacing what an earlier registration of it wrote) and
/// refreshes the desktop; returns the bundle's identifier. An identifier
/// registered for another bundle is refused unless `replace`. With
/// `makeDefault`, the bundle becomes the default application of its Editor and
/// Viewer types and its URL schemes. The watcher refuses to replace a user's
/// registration of another bundle, and leaves a user's registration of this one
/// the user's. Throws Refusal.
std::string RegisterBundle(const std::filesystem::path& bundle, bool system, bool replace,
                           bool makeDefault, Registrar registrar = Registrar::user);

/// Removes what the registration of the bundle that `target` names (as
/// FindRegisteredBundle finds it) wrote. Throws Refusal.
void UnregisterBundle(const std::string& target, bool system);

/// Prints each registered bundle: its identifier, path, and whether it is still there.
void ListBundles(bool system);
