// Reading a whole file that may be hostile (a bundle's, a user's): never more
// than the caller allows, and never waiting on a FIFO or a device.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

/// A file's bytes, in a buffer sized to the file and not cleared first (the
/// launcher reads its Info.plist this way, on its way to starting a program).
struct BoundedBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;

    std::string_view view() const { return {data.get(), size}; }
};

/// The bytes of the regular file at `path` (links followed), or nothing when it
/// is missing, unreadable, larger than `largest` bytes or not a regular file. A
/// file that shrinks while it is read gives what was read.
std::optional<BoundedBytes> ReadBoundedFile(const char* path, std::size_t largest);
