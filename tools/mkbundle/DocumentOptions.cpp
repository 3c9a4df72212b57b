#include "DocumentOptions.h"

#include "BundlePlan.h"

#include <algorithm>
#include <sstream>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void refuse(const std::string& message) { throw BundleRefusal{message}; }

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

bool isRestrictedName(const std::string& name) {
    const auto alphanumeric = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    return !name.empty() && name.size() <= 127 && alphanumeric(name[0]) &&
           std::all_of(name.begin(), name.end(), [&](char c) {
               return alphanumeric(c) ||
                      std::string_view("!#$&-^_.+").find(c) != std::string_view::npos;
           });
}

bool isMimeType(const std::string& name) {
    const std::size_t slash = name.find('/');
    return slash != std::string::npos && isRestrictedName(name.substr(0, slash)) &&
           isRestrictedName(name.substr(slash + 1));
}

bool isExtension(const std::string& extension) {
    return !extension.empty() && extension.size() <= 64 &&
           std::all_of(extension.begin(), extension.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte > 0x20 && byte != 0x7F &&
                      std::string_view("/*?[]\\.").find(c) == std::string_view::npos;
           });
}

bool isScheme(const std::string& scheme) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return !scheme.empty() && scheme.size() <= 64 && letter(scheme[0]) &&
           std::all_of(scheme.begin(), scheme.end(), [&](char c) {
               return letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
           });
}

DocumentTypeOption readDocumentType(const std::string& given) {
    const std::vector<std::string> parts = split(given, ':');
    const auto bad = [&](const std::string& why) {
        refuse("--document-type '" + given + "': " + why +
               " (NAME:EXT[,EXT...]:MEDIA/SUBTYPE[:ICON])");
    };
    if (parts.size() < 3 || parts.size() > 4) {
        bad("not three or four parts");
    }
    DocumentTypeOption type{parts[0], split(parts[1], ','), parts[2], {}};
    if (type.name.empty()) {
        bad("no name");
    }
    for (const std::string& extension : type.extensions) {
        if (!isExtension(extension)) {
            bad("'" + extension + "' is not an extension");
        }
    }
    if (!isMimeType(type.mimeType)) {
        bad("'" + type.mimeType + "' is not a MIME type");
    }
    if (parts.size() == 4) {
        type.icon = parts[3];
        std::error_code error;
        if (!fs::is_regular_file(type.icon, error)) {
            bad("the icon '" + parts[3] + "' is not a file");
        }
    }
    return type;
}

plist_t stringArray(const std::vector<std::string>& strings) {
    plist_t array = plist_new_array();
    for (const std::string& text : strings) {
        plist_array_append_item(array, plist_new_string(text.c_str()));
    }
    return array;
}

} // namespace

std::vector<DocumentTypeOption> ReadDocumentTypes(const DocumentOptions& options) {
    std::vector<DocumentTypeOption> types;
    for (const std::string& given : options.documentTypes) {
        types.push_back(readDocumentType(given));
    }
    for (const std::string& scheme : options.urlSchemes) {
        if (!isScheme(scheme)) {
            refuse("--url-scheme '" + scheme +
                   "' is not a URL scheme (a letter, then letters, "
                   "digits, '+', '-' or '.'; no ':')");
        }
    }
    return types;
}

void AddDocumentKeys(plist_t dictionary, const DocumentOptions& options) {
    if (!options.documentTypes.empty()) {
        plist_t documents = plist_new_array();
        for (const DocumentTypeOption& type : ReadDocumentTypes(options)) {
            plist_t entry = plist_new_dict();
            plist_dict_set_item(entry, "CFBundleTypeName", plist_new_string(type.name.c_str()));
            plist_dict_set_item(entry, "CFBundleTypeRole", plist_new_string("Editor"));
            plist_dict_set_item(entry, "CFBundleTypeExtensions", stringArray(type.extensions));
            plist_dict_set_item(entry, "CFBundleTypeMIMETypes", stringArray({type.mimeType}));
            if (!type.icon.empty()) {
                plist_dict_set_item(entry, "CFBundleTypeIconFile",
                                    plist_new_string(type.icon.filename().c_str()));
            }
            plist_array_append_item(documents, entry);
        }
        plist_dict_set_item(dictionary, "CFBundleDocumentTypes", documents);
    }
    if (!options.urlSchemes.empty()) {
        plist_t urls = plist_new_array();
        for (const std::string& scheme : options.urlSchemes) {
            plist_t entry = plist_new_dict();
            plist_dict_set_item(entry, "CFBundleURLName", plist_new_string(scheme.c_str()));
            plist_dict_set_item(entry, "CFBundleURLSchemes", stringArray({scheme}));
            plist_array_append_item(urls, entry);
        }
        plist_dict_set_item(dictionary, "CFBundleURLTypes", urls);
    }
}

void WriteDocumentResources(const DocumentOptions& options, const fs::path& resources) {
    for (const DocumentTypeOption& type : ReadDocumentTypes(options)) {
        if (!type.icon.empty() && !fs::exists(resources / type.icon.filename())) {
            fs::copy_file(type.icon, resources / type.icon.filename());
        }
    }
}
