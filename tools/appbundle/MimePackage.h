// The bundle's own types as a shared-mime-info package.
#pragma once

#include "ContentTypes.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// The package's path in the data folder for the bundle `identifier`.
std::filesystem::path MimePackagePath(const std::string& identifier);

/// The package's XML for `types` (none: no package).
std::string MimePackageText(const std::vector<PackageType>& types);

/// The icon names that the package's XML `xml`, as MimePackageText wrote it, gives.
std::vector<std::string> MimePackageIconNames(std::string_view xml);

/// The icon theme's name for the icon of `mimeType` ("application-x-foo").
std::string MimeTypeIconName(const std::string& mimeType);

/// `text` as XML character data or attribute value: the markup characters as
/// entities, characters XML cannot hold left out.
std::string XmlEscaped(const std::string& text);
