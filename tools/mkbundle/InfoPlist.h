// The Info.plist that mkbundle writes.
#pragma once

#include <plist/plist.h>

#include <filesystem>

/// Writes the property list `plist` as XML. Throws
/// std::filesystem::filesystem_error when the file cannot be written.
void WriteInfoPlist(const std::filesystem::path& path, plist_t plist);
