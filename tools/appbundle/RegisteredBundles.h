// Finding a registered bundle by what a user calls it.
#pragma once

#include "Manifest.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct RegisteredBundle {
    std::string identifier;
    Manifest manifest;  // empty when damaged
    std::string damage; // why its manifest cannot be followed; empty when it can
};

/// Every bundle registered in the data folder `data`, by identifier, those
/// with a damaged manifest among them.
std::vector<RegisteredBundle> RegisteredBundles(const std::filesystem::path& data);

/// The bundle registered per user (or with `system`, for all users) that `name`
/// names: its identifier, the path it was registered from, its folder's name
/// with or without `.app`, or its menu name; a damaged registration only by
/// its identifier. Nothing when none does. Throws Refusal, listing them, when
/// several do.
std::optional<RegisteredBundle> FindRegisteredBundle(const std::string& name, bool system);

/// What is wrong with the damaged registration and what to do, as one line.
std::string DamagedRegistration(const RegisteredBundle& registered, bool system);

/// The one line for `name` naming no registration: with what to do about the
/// damaged ones, which might be the one meant.
std::string NotRegistered(const std::string& name, bool system);
