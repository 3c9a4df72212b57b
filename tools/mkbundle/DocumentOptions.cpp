/*
 * Parses --document-type and --url-scheme options into Info.plist document and URL types and into
 * icon files in the resources folder. ReadDocumentTypes checks and reads every option.
 * NameTypeIcons then picks a resource name for each icon, and identical files share one name.
 * AddDocumentKeys and WriteDocumentResources both read those names, so NameTypeIcons must run
 * before either of them.
 */
#include "DocumentOptions.h"

#include "BundlePlan.h"
#include "Quoted.h"
#include "TypeNames.h"

#include "AppInterface/BundleConventions.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Unlike a bare getline loop, keeps a trailing empty part: "a:b:" gives a, b and an empty string,
// so an empty last part still counts. Empty text gives no parts.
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

DocumentTypeOption readDocumentType(const std::string& given) {
    const std::vector<std::string> parts = split(given, ':');
    // RefuseBundle throws, so code after each bad call runs only on input that passed. The size
    // check below is what makes parts[0] to parts[2] valid.
    const auto bad = [&](const std::string& why) {
        RefuseBundle("--document-type " + Quoted(given) + ": " + why +
                     " (NAME:EXT[,EXT...]:MEDIA/SUBTYPE[:ICON])");
    };
    if (parts.size() < 3 || parts.size() > 4) {
        bad("not three or four parts");
    }
    // Example: "Text:txt,md:text/plain" gives name Text, extensions txt and md, MIME type
    // text/plain and no icon. iconName is filled in later by NameTypeIcons.
    DocumentTypeOption type{parts[0], split(parts[1], ','), parts[2], {}, {}};
    if (type.name.empty()) {
        bad("no name");
    }
    for (const std::string& extension : type.extensions) {
        if (!IsFileExtension(extension)) {
            bad(Quoted(extension) + " is not an extension");
        }
    }
    if (!IsMimeType(type.mimeType)) {
        bad(Quoted(type.mimeType) + " is not a MIME type");
    }
    if (parts.size() == 4) {
        type.icon = parts[3];
        std::error_code error;
        if (!fs::is_regular_file(type.icon, error)) {
            bad("the icon " + Quoted(parts[3]) + " is not a file");
        }
    }
    return type;
}

// Returns a new array that owns the strings appended to it. The caller takes the array, here by
// putting it into a dictionary.
plist_t stringArray(const std::vector<std::string>& strings) {
    plist_t array = plist_new_array();
    for (const std::string& text : strings) {
        plist_array_append_item(array, plist_new_string(text.c_str()));
    }
    return array;
}

// Whether the files at `a` and `b` are one, or hold the same bytes.
bool sameFile(const fs::path& a, const fs::path& b) {
    // With an error code, equivalent reports false instead of throwing when a path cannot be
    // checked, and the byte comparison then decides. The four-iterator equal also requires equal
    // lengths, and a file that fails to open makes the result false.
    std::error_code error;
    if (fs::equivalent(a, b, error)) {
        return true;
    }
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    return first && second &&
           std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

} // namespace

void NameTypeIcons(std::vector<DocumentTypeOption>& types, std::map<std::string, fs::path>& taken) {
    for (DocumentTypeOption& type : types) {
        if (type.icon.empty()) {
            continue;
        }
        const fs::path file = type.icon.filename();
        std::string name = file.string();
        // Tries the file's own name first, then stem-2, stem-3 and so on, each built from the
        // original name. For example, icon.png taken by another file becomes icon-2.png. An entry
        // with an empty path reserves a name that is never shared.
        for (unsigned number = 2;; ++number) {
            const auto found = taken.find(name);
            if (found == taken.end()) {
                // Recording the source lets a later type with the same bytes reuse this name
                // instead of getting a numbered one.
                taken.emplace(name, type.icon);
                break;
            }
            if (!found->second.empty() && sameFile(found->second, type.icon)) {
                break;
            }
            name = file.stem().string() + "-" + std::to_string(number) + file.extension().string();
        }
        type.iconName = name;
    }
}

std::vector<DocumentTypeOption> ReadDocumentTypes(const DocumentOptions& options) {
    std::vector<DocumentTypeOption> types;
    for (const std::string& given : options.documentTypes) {
        types.push_back(readDocumentType(given));
    }
    for (const std::string& scheme : options.urlSchemes) {
        if (!IsUrlScheme(scheme)) {
            RefuseBundle("--url-scheme " + Quoted(scheme) +
                         " is not a URL scheme (a letter, then letters, "
                         "digits, '+', '-' or '.'; no ':')");
        }
    }
    return types;
}

void AddDocumentKeys(plist_t dictionary, const std::vector<DocumentTypeOption>& types,
                     const std::vector<std::string>& urlSchemes) {
    if (!types.empty()) {
        plist_t documents = plist_new_array();
        for (const DocumentTypeOption& type : types) {
            plist_t entry = plist_new_dict();
            plist_dict_set_item(entry, kDocumentTypeNameKey, plist_new_string(type.name.c_str()));
            plist_dict_set_item(entry, kDocumentTypeRoleKey, plist_new_string("Editor"));
            plist_dict_set_item(entry, kDocumentTypeExtensionsKey, stringArray(type.extensions));
            plist_dict_set_item(entry, kDocumentTypeMIMETypesKey, stringArray({type.mimeType}));
            if (!type.icon.empty()) {
                plist_dict_set_item(entry, kDocumentTypeIconFileKey,
                                    plist_new_string(type.iconName.c_str()));
            }
            plist_array_append_item(documents, entry);
        }
        plist_dict_set_item(dictionary, kInfoDocumentTypesKey, documents);
    }
    if (!urlSchemes.empty()) {
        plist_t urls = plist_new_array();
        for (const std::string& scheme : urlSchemes) {
            plist_t entry = plist_new_dict();
            plist_dict_set_item(entry, kURLTypeNameKey, plist_new_string(scheme.c_str()));
            plist_dict_set_item(entry, kURLTypeSchemesKey, stringArray({scheme}));
            plist_array_append_item(urls, entry);
        }
        plist_dict_set_item(dictionary, kInfoURLTypesKey, urls);
    }
}

void WriteDocumentResources(const std::vector<DocumentTypeOption>& types,
                            const fs::path& resources) {
    for (const DocumentTypeOption& type : types) {
        // Types that share an icon share one name, so the copy is made only once. The existence
        // check also keeps copy_file from throwing on the second type.
        if (!type.icon.empty() && !fs::exists(resources / type.iconName)) {
            fs::copy_file(type.icon, resources / type.iconName);
        }
    }
}
