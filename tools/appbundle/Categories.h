// The application menu's categories for the Mac's application categories.
#pragma once

#include <string>

/// The freedesktop Categories value (main category first, each ending in ';')
/// for a `public.app-category.*` value; empty when there is no fitting one.
std::string DesktopCategories(const std::string& applicationCategory);
