// What appbundle needs to know of a bundle, read through the bundle services.
#pragma once

#include "DocumentTypes.h"

#include <filesystem>
#include <map>
#include <string>

struct BundleInfo {
    std::filesystem::path bundle;     // absolute, links resolved
    std::filesystem::path executable; // as the bundle services find it; empty: none
    std::filesystem::path resources;
    std::string identifier; // empty: none
    std::string name;       // CFBundleDisplayName, else CFBundleName, else the folder's
    std::string comment;    // CFBundleGetInfoString; empty: none
    std::string category;   // LSApplicationCategoryType; empty: none
    std::string iconFile;   // CFBundleIconFile; empty: none
    // Per entry locale (pt_BR), where a localization gives one.
    std::map<std::string, std::string> localizedNames;
    std::map<std::string, std::string> localizedComments;
    bool passesArguments = false; // ZQLaunchPassesArguments: documents reach the item
    BundleTypes types;
};

/// Reads the bundle at `path`. Throws Refusal when it is not a bundle folder.
/// The unlocalized values are those a user with no language setting sees.
BundleInfo ReadBundleInfo(const std::filesystem::path& path);

/// True when the bundle at `path` has its launcher hand its arguments to the
/// item (BundleLaunchPassesArguments).
bool BundlePassesArguments(const std::filesystem::path& path);

/// The launcher of the bundle at `path`, as the bundle services find it; empty
/// when it has none. Throws Refusal when it is not a bundle folder.
std::filesystem::path BundleLauncher(const std::filesystem::path& path);
