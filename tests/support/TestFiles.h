// Whole files written and read back by tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// Writes `contents` as the whole of the file at `path`; throws when it cannot.
void WriteFile(const std::filesystem::path& path, std::string_view contents);
/// The whole of the file at `path`; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

/// `text` in UTF-16 after its byte-order mark, as a strings file holds it.
std::string UTF16WithByteOrderMark(std::u16string_view text, bool bigEndian = false);
