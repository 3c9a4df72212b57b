// This system's bundles: where things lie inside one, the Info.plist keys the
// platform and the bundle tools read and write, and this system's own keys.
// The platform, the launcher, the bundle tools and the plug-in host all take
// them from here. The keys are literals, so that CFSTR takes them.
#pragma once

#include "CoreFoundation/CoreFoundation.h"

#include <string_view>

namespace BundleLayout {

inline constexpr std::string_view contents = "Contents";
// The executable's folder inside Contents: the Mac's name, and the one other
// Linux ports use.
inline constexpr std::string_view executableFolders[] = {"MacOS", "Linux"};
inline constexpr std::string_view executableFolder = "Contents/MacOS";

inline constexpr std::string_view infoPlist = "Contents/Info.plist";
inline constexpr std::string_view resources = "Contents/Resources";
inline constexpr std::string_view plugIns = "Contents/PlugIns";
inline constexpr std::string_view privateFrameworks = "Contents/Frameworks";
inline constexpr std::string_view sharedFrameworks = "Contents/SharedFrameworks";
inline constexpr std::string_view sharedSupport = "Contents/SharedSupport";
inline constexpr std::string_view supportFiles = contents;
// The notices of the libraries linked into the launcher, beside Info.plist:
// Resources is the item's, and names there are its author's to choose.
inline constexpr std::string_view notices = "Contents/Notices";

inline constexpr std::string_view applicationExtension = ".app";

// A localization's folder in Resources is `<name>.lproj`; its strings files
// are `<table>.strings` (kInfoPlistStringsTable translates Info.plist values).
inline constexpr std::string_view localizationExtension = ".lproj";
inline constexpr std::string_view stringsExtension = ".strings";

} // namespace BundleLayout

/// The strings table that translates a bundle's Info.plist values.
#define kInfoPlistStringsTable "InfoPlist"

// The Info.plist keys of a bundle.
#define kInfoExecutableKey "CFBundleExecutable"
#define kInfoIdentifierKey "CFBundleIdentifier"
#define kInfoNameKey "CFBundleName"
#define kInfoDisplayNameKey "CFBundleDisplayName"
#define kInfoGetInfoStringKey "CFBundleGetInfoString"
#define kInfoPackageTypeKey "CFBundlePackageType"
#define kInfoIconFileKey "CFBundleIconFile"
#define kInfoDevelopmentRegionKey "CFBundleDevelopmentRegion"
#define kInfoCategoryKey "LSApplicationCategoryType"
/// The package type of an application.
#define kApplicationPackageType "APPL"
/// What every value of kInfoCategoryKey starts with ("public.app-category.games").
#define kApplicationCategoryPrefix "public.app-category."

// The documents a bundle opens: an array of dictionaries under
// kInfoDocumentTypesKey, each with these keys.
#define kInfoDocumentTypesKey "CFBundleDocumentTypes"
#define kDocumentTypeNameKey "CFBundleTypeName"
#define kDocumentTypeRoleKey "CFBundleTypeRole"
#define kDocumentTypeRankKey "LSHandlerRank"
#define kDocumentTypeContentTypesKey "LSItemContentTypes"
#define kDocumentTypeExtensionsKey "CFBundleTypeExtensions"
#define kDocumentTypeMIMETypesKey "CFBundleTypeMIMETypes"
#define kDocumentTypeIconFileKey "CFBundleTypeIconFile"

// The links a bundle opens: an array of dictionaries under kInfoURLTypesKey.
#define kInfoURLTypesKey "CFBundleURLTypes"
#define kURLTypeNameKey "CFBundleURLName"
#define kURLTypeSchemesKey "CFBundleURLSchemes"

// The types a bundle declares: arrays of dictionaries under these two keys.
#define kInfoExportedTypesKey "UTExportedTypeDeclarations"
#define kInfoImportedTypesKey "UTImportedTypeDeclarations"
#define kTypeIdentifierKey "UTTypeIdentifier"
#define kTypeDescriptionKey "UTTypeDescription"
#define kTypeConformsToKey "UTTypeConformsTo"
#define kTypeIconFileKey "UTTypeIconFile"

// This system's own keys.
/// The item in Resources that a bundle's launcher starts.
#define kBundleLaunchAppKey "ZQLaunchApp"
/// The Boolean by which a bundle's launcher hands its arguments to the item it
/// starts, as documents.
#define kBundleLaunchPassesArgumentsKey "ZQLaunchPassesArguments"
/// The oldest C library the bundle's files run with ("2.31").
#define kMinimumGlibcVersionKey "ZQMinimumGlibcVersion"
/// The machines the bundle's files are for (["x86_64"]).
#define kArchitecturesKey "ZQArchitectures"

/// True when the bundle's Info.plist sets ZQLaunchPassesArguments to the Boolean
/// true; any other value, or none, keeps the arguments back.
bool BundleLaunchPassesArguments(CFBundleRef bundle);
