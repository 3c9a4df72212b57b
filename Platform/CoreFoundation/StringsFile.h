// Strings files: `"key" = "value";` entries, in UTF-16 with a byte-order mark or
// in UTF-8, as a bundle's localizations hold them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// A strings file's entries, keys to values, both in UTF-8. A key given twice
/// keeps its last value.
using StringsEntries = std::map<std::string, std::string, std::less<>>;

/// The entries of the strings-file text `bytes`, or nothing when it is not a
/// strings file: text that is not UTF-16 after a byte-order mark nor UTF-8, an
/// unterminated string or comment, an unknown escape, a lone surrogate, or an
/// entry without its `=` or `;`. Throws std::bad_alloc.
std::optional<StringsEntries> ParseStrings(std::string_view bytes);

/// The entries of the strings file at `path`, read with an Info.plist's limits;
/// none when it cannot be read or is not a strings file. Throws std::bad_alloc.
StringsEntries ReadStringsFile(const std::string& path);

} // namespace platform
