// Opening a bundle by path or by name, as a user opens it from a folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// The bundle that `target` names: a path, or a name looked for in the
/// application folders. Throws Refusal when there is none.
std::filesystem::path FindBundle(const std::string& target);

/// Prints why the bundle that `target` names would start nothing here, one
/// line each on standard error, and answers whether it would start.
bool CheckBundleStarts(const std::string& target);

/// Runs the launcher of the bundle that `target` names (a path, or a name
/// looked for in the application folders) with `arguments`, and answers its
/// exit status, once the bundle is checked: when it would start nothing, says
/// why and answers the refused status. Throws Refusal when no bundle is found.
int OpenBundle(const std::string& target, const std::vector<std::string>& arguments);

/// Opens `documents` (paths, made absolute, or URLs) with the bundle that
/// `target` names, through its launcher, as the Mac's open -a does, and answers
/// the launcher's exit status. Throws Refusal when no bundle is found or it
/// does not take documents (ZQLaunchPassesArguments).
int OpenDocumentsWith(const std::string& target, const std::vector<std::string>& documents);
