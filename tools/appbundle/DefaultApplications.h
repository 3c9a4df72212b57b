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

/// What registration changed in mimeapps.list, so that taking it back leaves
/// the file as it was, byte for byte.
struct DefaultsRecord {
    std::vector<ReplacedDefault> replaced;
    bool madeSection = false; // it added the [Default Applications] section
    unsigned madeLevels = 0;  // it made the file (1) and this many less one folders above it
};

/// mimeapps.list in the configuration folder for one user or for all.
std::filesystem::path DefaultApplicationsFile(bool system);

/// Makes `entry` ("id.desktop") the default for each of `mimeTypes` in `file`,
/// and returns what it changed. A type `earlier` lists keeps its recorded value
/// (a registration made again replaces its own lines); types of `earlier` not in
/// `mimeTypes` get theirs back. A file that is a link is changed where it
/// leads. Throws Refusal.
DefaultsRecord SetDefaultApplications(const std::filesystem::path& file,
                                      const std::vector<std::string>& mimeTypes,
                                      const std::string& entry, const DefaultsRecord& earlier);

/// Puts back each replaced line that still names `entry` first; a line
/// another application has changed since stays. The section, the file and its
/// folders go if registration made them and they are left with nothing.
/// Throws Refusal.
void RestoreDefaultApplications(const std::filesystem::path& file, const DefaultsRecord& record,
                                const std::string& entry);

/// The types whose default application in `file` is `entry` first. Throws
/// Refusal.
std::vector<std::string> DefaultTypesOf(const std::filesystem::path& file,
                                        const std::string& entry);
