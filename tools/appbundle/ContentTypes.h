// How the Mac's names for kinds of content become the desktop's: content type
// identifiers, extensions and URL schemes to MIME types.
#pragma once

#include "DocumentTypes.h"
#include "MimeDatabase.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

/// A type of the bundle's own that goes into its shared-mime-info package.
struct PackageType {
    std::string mimeType;
    std::string comment;                                  // what the type is, for people
    std::map<std::string, std::string> localizedComments; // by localization
    std::string iconFile;                                 // in Resources; empty: none
    std::vector<std::string> globs;                       // "*.ext"
    std::vector<std::string> parents;                     // MIME names of what it conforms to
};

/// What registration writes for a bundle's types.
struct DesktopTypes {
    std::vector<std::string> mimeTypes;    // the entry's MimeType=, schemes included
    std::vector<std::string> defaultTypes; // those of Editor and Viewer types, and schemes
    std::vector<PackageType> packageTypes;
    bool takesURLs = false;
};

/// Maps the bundle's types. Declared types the system does not know (also
/// those a document type names by MIME type, with extensions or an icon) go
/// into the package; the system's own are only opened, never redefined. What cannot be mapped, or
/// would break a desktop entry or the package, is left out with one warning line.
DesktopTypes MapBundleTypes(const BundleTypes& types, const MimeDatabase& system);

/// The MIME name given to an exported type that declares none:
/// "application/x-" and its identifier in lower case.
std::string MadeMimeType(const std::string& identifier);
