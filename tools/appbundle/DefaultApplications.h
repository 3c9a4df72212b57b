// The desktop's choice of default application per MIME type (mimeapps.list),
// changed line by line so that every other line stays as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// A default that registration replaced: the type and the value its line had
/// (nothing: there was no line).
struct ReplacedDefault {
    std::string mimeType;
    std::optional<std::string> value;
};

/// mimeapps.list in the configuration folder for one user or for all.
std::filesystem::path DefaultApplicationsFile(bool system);

/// Makes `entry` ("id.desktop") the default for each of `mimeTypes` in `file`,
/// and returns what it replaced. A type `earlier` lists keeps its recorded value
/// (a registration made again replaces its own lines); types of `earlier` not in
/// `mimeTypes` get theirs back. Throws Refusal.
std::vector<ReplacedDefault> SetDefaultApplications(const std::filesystem::path& file,
                                                    const std::vector<std::string>& mimeTypes,
                                                    const std::string& entry,
                                                    const std::vector<ReplacedDefault>& earlier);

/// Puts back each of `replaced` whose line still names `entry` first; a line
/// another application has changed since stays. A section, or the file, left
/// with nothing goes. Throws Refusal.
void RestoreDefaultApplications(const std::filesystem::path& file,
                                const std::vector<ReplacedDefault>& replaced,
                                const std::string& entry);
