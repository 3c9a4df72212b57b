// Finding a registered bundle by what a user calls it.
#pragma once

#include "Manifest.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct RegisteredBundle {
    std::string identifier;
    Manifest manifest;
};

/// Every bundle registered in the data folder `data`, by identifier. A manifest
/// that cannot be read (damaged, or gone while read) is skipped with one
/// warning line.
std::vector<RegisteredBundle> RegisteredBundles(const std::filesystem::path& data);

/// The bundle registered per user (or with `system`, for all users) that `name`
/// names: its identifier, the path it was registered from, its folder's name
/// with or without `.app`, or its menu name. Nothing when none does. Throws
/// Refusal, listing them, when several do.
std::optional<RegisteredBundle> FindRegisteredBundle(const std::string& name, bool system);
