// Where things sit inside the bundles that mkbundle writes, relative to the
// bundle's own folder.
#pragma once

#include <filesystem>

namespace BundleLayout {

inline const std::filesystem::path contents = "Contents";
inline const std::filesystem::path executables = contents / "MacOS";
inline const std::filesystem::path resources = contents / "Resources";
inline const std::filesystem::path frameworks = contents / "Frameworks";
inline const std::filesystem::path infoPlist = contents / "Info.plist";

} // namespace BundleLayout
