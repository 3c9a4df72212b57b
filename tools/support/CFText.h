// The CF objects the bundle tools make and read: strings in UTF-8, bundles
// by their folder.
#pragma once

#include "AppInterface/CFOwned.h"
#include "CoreFoundation/CoreFoundation.h"

#include <filesystem>
#include <optional>
#include <string>

/// The UTF-8 text of `value` when it is a string; nothing for null or any
/// other type.
std::optional<std::string> UTF8Of(CFTypeRef value);

/// A new string of the UTF-8 `text`; null when it is not UTF-8.
CFOwned<CFStringRef> MakeString(const std::string& text);

/// The bundle services' view of the bundle folder at `folder`; null when there
/// is no such folder.
CFOwned<CFBundleRef> BundleAt(const std::filesystem::path& folder);
