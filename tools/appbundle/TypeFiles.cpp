/*
 * Turns a bundle's declared types into their desktop MIME names, checked against the system's MIME
 * database, and builds the files registration writes for them. DesktopTypesOf produces the
 * DesktopTypes that AddTypeFiles then takes.
 */
#include "TypeFiles.h"

#include "Icons.h"
#include "MimePackage.h"
#include "Warning.h"

#include "AppInterface/BundleConventions.h"
#include "CoreFoundation/CoreFoundation.h"

DesktopTypes DesktopTypesOf(const BundleInfo& info) {
    DesktopTypes types = MapBundleTypes(info.types, MimeDatabase::OfSystem());
    // The warning fires only when MIME types were mapped; the types are still returned unchanged.
    if (!info.passesArguments && (!types.mimeTypes.empty())) {
        Warn(Shown(info.bundle.string()) +
             " declares document or URL types but its Info.plist does "
             "not set " kBundleLaunchPassesArgumentsKey " to true; its entry takes none");
    }
    return types;
}

void AddTypeFiles(std::vector<DataFile>& files, const BundleInfo& info,
                  const std::string& identifier, const DesktopTypes& types) {
    // With no package types, no package file and no icons are added.
    if (types.packageTypes.empty()) {
        return;
    }
    files.push_back({MimePackagePath(identifier), MimePackageText(types.packageTypes)});
    for (const PackageType& type : types.packageTypes) {
        // Each package type's icons are themed under its MIME type's icon name, in the "mimetypes"
        // context.
        for (DataFile& icon :
             ThemeIconsOf(info, type.iconFile, MimeTypeIconName(type.mimeType), "mimetypes")) {
            files.push_back(std::move(icon));
        }
    }
}
