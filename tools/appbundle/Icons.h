// The bundle's icon in the hicolor icon theme.
#pragma once

#include "BundleInfo.h"
#include "DataFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// The theme's files for the bundle's CFBundleIconFile, named `themeName`: a
/// PNG in the folder of its size, an SVG as the scalable one, or the PNG images
/// of an .icns file. None when the bundle names no icon; when it names one that
/// cannot be read or used, none and one warning line on standard error.
std::vector<DataFile> ThemeIcons(const BundleInfo& info, const std::string& themeName);

/// Every path, inside the data folder, where ThemeIconsOf may put an icon
/// named `themeName` in the theme's `context` folder.
std::vector<std::filesystem::path> ThemeIconPaths(const std::string& themeName,
                                                  std::string_view context);

/// The same for the bundle's icon file `iconFile` in its Resources, into the
/// theme's `context` folder ("apps", "mimetypes").
std::vector<DataFile> ThemeIconsOf(const BundleInfo& info, const std::string& iconFile,
                                   const std::string& themeName, std::string_view context);
