// What the watcher settles when it starts and after it lost events: which
// bundles its folders hold, and which of its own registrations lost theirs.
#pragma once

#include "Refusal.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

/// Whether a folder named `name` is a bundle the watcher takes (Name.app).
bool IsBundleName(const std::string& name);

/// The bundle folders directly inside `folder`, sorted; none when it cannot be read.
std::vector<std::filesystem::path> BundlesIn(const std::filesystem::path& folder);

/// Whether the registration `identifier` is of `bundle` as it is now: every
/// file it names is there, and nothing in the bundle changed after it was written.
bool IsRegisteredAsIs(const std::string& identifier, const std::filesystem::path& bundle,
                      bool system);

/// Takes back the watcher's registration `identifier` when it is still the
/// watcher's and its bundle, at `bundle`, is gone; a user's never. True when it did.
bool TakeBackIfGone(const std::string& identifier, const std::filesystem::path& bundle,
                    bool system);

/// Takes back the watcher's registration `identifier` of the bundle at
/// `bundle`, which now has another identifier. True when it did.
bool TakeBackReplaced(const std::string& identifier, const std::filesystem::path& bundle,
                      bool system);

/// Takes back every registration of the watcher whose bundle is gone, and
/// answers those left, identifiers by bundle path.
std::map<std::filesystem::path, std::string> TakeBackGone(bool system);

/// The watcher's journal: one line on standard output for each thing it did
/// ("registered IDENTIFIER 'PATH'"); each refusal is one on standard error
/// (ReportRefusal).
void ReportChange(const std::string& what, const std::string& detail);
