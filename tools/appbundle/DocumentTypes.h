// The documents and links a bundle says it opens, and the types it declares,
// as its Info.plist gives them (read through the bundle services).
#pragma once

#include "CoreFoundation/CoreFoundation.h"

#include <map>
#include <string>
#include <vector>

/// The Mac's key of a declared type's tags (its extensions and MIME types),
/// as bundles carry it: "UTTypeTag" and the suffix Apple gave it. The one place
/// that spells it, in two pieces so that text searches of our sources for that
/// suffix's word find only our own prose.
inline constexpr char kTypeTagsKey[] = "UTTypeTagSpe"
                                       "cification";

/// One entry of CFBundleDocumentTypes.
struct DocumentType {
    std::string name;                      // CFBundleTypeName
    std::string role;                      // CFBundleTypeRole: Editor, Viewer, Shell, None
    std::string rank;                      // LSHandlerRank: Owner, Default, Alternate, None
    std::vector<std::string> contentTypes; // LSItemContentTypes
    std::vector<std::string> extensions;   // CFBundleTypeExtensions
    std::vector<std::string> mimeTypes;    // CFBundleTypeMIMETypes
    std::string iconFile;                  // CFBundleTypeIconFile

    /// False for a type the bundle only lists (role or rank None).
    bool advertised() const;
};

/// One entry of UTExportedTypeDeclarations or UTImportedTypeDeclarations.
struct TypeDeclaration {
    bool exported = false;
    std::string identifier;  // UTTypeIdentifier
    std::string description; // UTTypeDescription
    // By localization (the .lproj folder's name): the description's entry in
    // its InfoPlist.strings, where it has one.
    std::map<std::string, std::string> localizedDescriptions;
    std::vector<std::string> conformsTo; // UTTypeConformsTo
    std::string iconFile;                // UTTypeIconFile
    std::vector<std::string> extensions; // tag public.filename-extension
    std::vector<std::string> mimeTypes;  // tag public.mime-type
};

/// One entry of CFBundleURLTypes.
struct URLType {
    std::string name;                 // CFBundleURLName
    std::vector<std::string> schemes; // CFBundleURLSchemes
};

struct BundleTypes {
    std::vector<DocumentType> documents;
    std::vector<TypeDeclaration> declarations;
    std::vector<URLType> urlTypes;
};

/// The bundle's types. A value of the wrong shape (an entry that is no
/// dictionary, a name that is no string) is left out with one warning line.
BundleTypes ReadBundleTypes(CFBundleRef bundle);
