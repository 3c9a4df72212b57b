// Whether the launcher can find an item by a name: it compares names in Mac
// Roman, at most 63 bytes of it.
#pragma once

#include <optional>
#include <string>

/// What keeps the launcher from finding an item named `name` (UTF-8), in plain
/// words: the first character that Mac Roman lacks, or a name longer than 63
/// bytes in Mac Roman. Nothing when the name is fine.
std::optional<std::string> MacNameProblem(const std::string& name);
