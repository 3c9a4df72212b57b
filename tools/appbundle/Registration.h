// Putting bundles in the application menu and taking them out again.
#pragma once

#include <filesystem>
#include <string>

/// Writes the bundle's desktop entry, icons and manifest into the data folder
/// (replacing what an earlier registration of it wrote) and refreshes the
/// desktop. An identifier registered for another bundle is refused unless
/// `replace`. Throws Refusal.
void RegisterBundle(const std::filesystem::path& bundle, bool system, bool replace);

/// Removes what the registration of the bundle that `target` names (as
/// FindRegisteredBundle finds it) wrote. Throws Refusal.
void UnregisterBundle(const std::string& target, bool system);

/// Prints each registered bundle: its identifier, path, and whether it is still there.
void ListBundles(bool system);
