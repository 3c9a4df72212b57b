// Which of a bundle's localizations (its `Resources/<name>.lproj` folders) the
// user reads: the languages the environment asks for, matched against them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The value of an environment variable, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

/// The user's languages, most wanted first: each entry of LANGUAGE (a
/// colon-separated list), then the first of LC_ALL, LC_MESSAGES and LANG that
/// is set. Codesets and modifiers are dropped ("de_DE.UTF-8@euro" is "de_DE");
/// "C" and "POSIX" name no language. Throws std::bad_alloc.
std::vector<std::string> PreferredLanguages(const EnvironmentLookup& lookup);

/// The names of the localizations in `resourcesFolder`, sorted by their bytes;
/// none when it cannot be read. Throws std::bad_alloc.
std::vector<std::string> LocalizationsIn(const std::string& resourcesFolder);

/// The language identifier `name` gives, written as the Mac writes it ("pt-BR",
/// "zh-Hans", "ko" for "Korean"); empty when it names no language. Throws
/// std::bad_alloc.
std::string CanonicalLanguageIdentifier(std::string_view name);

/// The localization for the first of `preferred` that one of `localizations`
/// serves, else for `developmentRegion`, else nothing. A language is served by
/// its own name ("de_DE" or "de-DE", in any case), then by its language alone
/// ("de", or the Mac's "German"), then by any region of that language.
std::optional<std::string> ChooseLocalization(const std::vector<std::string>& preferred,
                                              const std::vector<std::string>& localizations,
                                              std::string_view developmentRegion);

} // namespace platform
