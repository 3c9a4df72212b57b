// The desktop entry that puts a bundle in the application menu.
#pragma once

#include "BundleInfo.h"
#include "ContentTypes.h"
#include "DataFile.h"

#include <filesystem>
#include <string>
#include <vector>

/// The whole entry for `info`, starting `program` (the launcher, or a link to
/// it), with `iconName` as its theme icon (empty: no icon). For a bundle that
/// passes its arguments on, Exec takes files (%F), or URLs (%U) when `types`
/// has URL schemes, and MimeType lists `types`. Throws Refusal when the
/// launcher's path or `program` cannot be written in an entry (not UTF-8, or a
/// control character).
std::string DesktopEntryText(const BundleInfo& info, const std::filesystem::path& program,
                             const std::string& iconName, const DesktopTypes& types = {});

/// Adds the entry for the bundle `info` registered as `identifier` in the data
/// folder `data` to `files`. When the launcher's path cannot stand in Exec
/// unquoted (a blank, a quote, a '%', ...) and a link in the data folder can,
/// the entry starts that link, which joins `files`.
void AddDesktopEntry(std::vector<DataFile>& files, const BundleInfo& info,
                     const std::filesystem::path& data, const std::string& identifier,
                     const std::string& iconName, const DesktopTypes& types);

/// A value as an entry's string holds it: backslash, line breaks, tabs and a
/// leading space escaped, other control characters left out.
std::string EscapedValue(const std::string& text);

/// One argument of Exec: quoted, with what the quotes and the field codes would
/// take for their own escaped.
std::string QuotedArgument(const std::string& argument);

/// The entry's locale (`pt_BR`) for a localization's folder name (`pt-BR`,
/// `German`); empty when it names none.
std::string EntryLocale(const std::string& localization);
