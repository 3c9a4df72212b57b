// What a bundle opens: documents by extension and MIME type, links by URL
// scheme, and whether its launcher hands them to the program.
#pragma once

#include <plist/plist.h>

#include <filesystem>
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
};

/// Reads and checks each --document-type and --url-scheme. Throws
/// BundleRefusal naming the first that cannot be used.
std::vector<DocumentTypeOption> ReadDocumentTypes(const DocumentOptions& options);

/// Sets CFBundleDocumentTypes from `types` and CFBundleURLTypes from
/// `urlSchemes` in `dictionary` (each only when there are some).
void AddDocumentKeys(plist_t dictionary, const std::vector<DocumentTypeOption>& types,
                     const std::vector<std::string>& urlSchemes);

/// Copies the types' icons into `resources`. Throws
/// std::filesystem::filesystem_error.
void WriteDocumentResources(const std::vector<DocumentTypeOption>& types,
                            const std::filesystem::path& resources);
