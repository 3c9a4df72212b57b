// Reading a file that a bundle brings, which may be hostile.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

/// The whole of the regular file at `path` (links followed), or nothing when it
/// is not one, is larger than `largest` bytes, or cannot be read. Never waits
/// on a FIFO or a device.
std::optional<std::string> ReadBoundedFile(const std::filesystem::path& path, std::size_t largest);
