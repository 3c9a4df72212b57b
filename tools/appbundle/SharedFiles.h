// What registrations share in the data folder: the folders their files lie in
// and the desktop caches. They belong to no one registration: a list in the
// data folder keeps those that appbundle made, so that the last unregister
// takes back exactly those and leaves what was there before.
#pragma once

#include "Manifest.h"

#include <filesystem>
#include <vector>

/// What appbundle made of the shared files (`files`: caches, `folders`), from
/// the list; nothing when there is none. A list that cannot be read lists
/// nothing, with one warning line: then nothing shared is taken back.
Manifest ReadSharedList(const std::filesystem::path& data);

/// Rebuilds the desktop caches, notes in `shared` the ones this made, and
/// returns those.
std::vector<std::filesystem::path> RefreshShared(const std::filesystem::path& data, bool system,
                                                 Manifest& shared);

/// After a change: while anything is registered, writes the list (less the
/// folders that are empty now); once nothing is, removes what it lists (folders
/// only when empty, the data folder too when register made it) and the list,
/// and rebuilds the caches that were there before. Throws Refusal (cannotWriteStatus).
void SettleShared(const std::filesystem::path& data, bool system, Manifest shared);
