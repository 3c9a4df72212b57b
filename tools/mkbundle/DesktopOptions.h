// How a bundle shows itself on a desktop: its icon, its names and its category.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct DesktopOptions {
    std::filesystem::path icon;              // copied into Resources, named by CFBundleIconFile
    std::string displayName;                 // CFBundleDisplayName
    std::vector<std::string> localizedNames; // LANG=NAME, as given
    std::string category;                    // LSApplicationCategoryType
};

/// Checks the options: the icon exists, each localized name reads LANG=NAME
/// with a plain language, the category is a public.app-category. Throws
/// BundleRefusal.
void CheckDesktopOptions(const DesktopOptions& options);

/// The Info.plist entries the options give.
std::vector<std::pair<std::string, std::string>>
DesktopInfoPlistEntries(const DesktopOptions& options);

/// Copies the icon into `resources` and writes LANG.lproj/InfoPlist.strings
/// there for each localized name. Throws std::filesystem::filesystem_error.
void WriteDesktopResources(const DesktopOptions& options, const std::filesystem::path& resources);

/// A strings file's text: one "key" = "value"; line per entry, escaped.
std::string StringsFileText(const std::vector<std::pair<std::string, std::string>>& entries);
