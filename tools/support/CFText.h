// Reading and making CF strings as the bundle tools do: in UTF-8.
#pragma once

#include "AppInterface/CFOwned.h"
#include "CoreFoundation/CoreFoundation.h"

#include <optional>
#include <string>

/// The UTF-8 text of `value` when it is a string; nothing for null or any
/// other type.
std::optional<std::string> UTF8Of(CFTypeRef value);

/// A new string of the UTF-8 `text`; null when it is not UTF-8.
CFOwned<CFStringRef> MakeString(const std::string& text);
