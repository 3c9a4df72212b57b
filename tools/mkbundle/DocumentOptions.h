// What a bundle opens: documents by extension and MIME type, links by URL
// scheme, and whether its launcher hands them to the program.
#pragma once

#include <plist/plist.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct DocumentOptions {
    bool passArguments = false;             // ZQLaunchPassesArguments
    std::vector<std::string> documentTypes; // NAME:EXT[,EXT...]:MEDIA/SUBTYPE[:ICON], as given
    std::vector<std::string> urlSchemes;    // one CFBundleURLTypes entry each
};

/// One --document-type, read.
struct DocumentTypeOption {
    std::string name;
    std::vector<std::string> extensions;
    std::string mimeType;
    std::filesystem::path icon; // copied into Resources; empty: none
    std::string iconName;       // its name there (NameTypeIcons)
};

/// Reads and checks each --document-type and --url-scheme. Throws
/// BundleRefusal naming the first that cannot be used.
std::vector<DocumentTypeOption> ReadDocumentTypes(const DocumentOptions& options);

/// Gives each type's icon its name in Resources: its own file name, unless
/// one of `taken` (the names of the resources, and of the bundle's icon, with
/// their files) has it for another file; then that name with a number. Types
/// that give one file share one copy. Adds the names to `taken`.
void NameTypeIcons(std::vector<DocumentTypeOption>& types,
                   std::map<std::string, std::filesystem::path>& taken);

/// Sets CFBundleDocumentTypes from `types` and CFBundleURLTypes from
/// `urlSchemes` in `dictionary` (each only when there are some).
void AddDocumentKeys(plist_t dictionary, const std::vector<DocumentTypeOption>& types,
                     const std::vector<std::string>& urlSchemes);

/// Copies the types' icons into `resources`. Throws
/// std::filesystem::filesystem_error.
void WriteDocumentResources(const std::vector<DocumentTypeOption>& types,
                            const std::filesystem::path& resources);
