// Opening a bundle by path or by name, as a user opens it from a folder.
#pragma once

#include <string>
#include <vector>

/// Runs the launcher of the bundle that `target` names (a path, or a name
/// looked for in the application folders) with `arguments`, and answers its
/// exit status. Throws Refusal when no bundle is found.
int OpenBundle(const std::string& target, const std::vector<std::string>& arguments);

/// Opens `documents` (paths, made absolute, or URLs) with the bundle that
/// `target` names, through its launcher, as the Mac's open -a does, and answers
/// the launcher's exit status. Throws Refusal when no bundle is found or it
/// does not take documents (ZQLaunchPassesArguments).
int OpenDocumentsWith(const std::string& target, const std::vector<std::string>& documents);
