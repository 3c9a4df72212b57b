// Putting bundles in the application menu and taking them out again.
#pragma once

#include <filesystem>
#include <string>

/// Writes the bundle's desktop entry, icons, MIME types and manifest into the
/// data folder (replacing what an earlier registration of it wrote) and
/// refreshes the desktop. With `makeDefault`, the bundle becomes the default
/// application of its Editor and Viewer types and its URL schemes. Throws
/// Refusal.
void RegisterBundle(const std::filesystem::path& bundle, bool system, bool makeDefault);

/// Removes what the registration of the bundle at `target`, or of the
/// identifier `target`, wrote. Throws Refusal.
void UnregisterBundle(const std::string& target, bool system);

/// Prints each registered bundle: its identifier, path, and whether it is still there.
void ListBundles(bool system);
