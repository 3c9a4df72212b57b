// The files registration writes for a bundle's document, URL and declared
// types.
#pragma once

#include "BundleInfo.h"
#include "ContentTypes.h"
#include "DataFile.h"

#include <string>
#include <vector>

/// The bundle's types as the desktop names them, against the system's MIME
/// database. A bundle that declares types but does not pass its arguments on
/// gets a warning: its entry cannot take documents.
DesktopTypes DesktopTypesOf(const BundleInfo& info);

/// Adds the shared-mime-info package of the bundle's own types and their icons.
void AddTypeFiles(std::vector<DataFile>& files, const BundleInfo& info,
                  const std::string& identifier, const DesktopTypes& types);
