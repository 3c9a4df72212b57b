// appbundle watch: bundles dropped into application folders join the menu,
// and leave it with them.
#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

struct WatchSettings {
    std::vector<std::filesystem::path> folders; // absolute
    bool system = false;                        // the data folder for all users
    std::chrono::milliseconds quietPeriod;      // a bundle must be still that long
};

/// The folders watched when none is named: ~/Applications, or for all users
/// /usr/local/Applications and /Applications.
std::vector<std::filesystem::path> DefaultWatchedFolders(bool system);

/// Registers the bundles in the folders as they arrive and change, and takes
/// back the watcher's registrations of those that leave, until SIGTERM or
/// SIGINT. Throws Refusal when it cannot watch at all.
void WatchFolders(const WatchSettings& settings);
