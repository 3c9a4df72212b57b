// Writing a file of the bundle in one go.
#pragma once

#include <filesystem>
#include <string_view>

/// Writes `content` as the whole of the file at `path`. Throws
/// std::filesystem::filesystem_error when it cannot be written.
void WriteWholeFile(const std::filesystem::path& path, std::string_view content);
