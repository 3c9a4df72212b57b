/*
 * Reads a bundle's document types, its exported and imported type declarations and its URL types
 * from the Info dictionary into one BundleTypes. ReadBundleTypes walks each top-level array
 * through forEachDictionary, which hands every dictionary item to a reader (documentType,
 * typeDeclaration or urlType) and warns about any other item. The readers pull fields with
 * stringOf and stringsOf, which turn a value of the wrong shape into an empty result plus a
 * warning. A key that is absent simply gives an empty string or list. Each declaration's
 * description is then looked up in every localization's InfoPlist.strings.
 */
#include "DocumentTypes.h"

#include "CFText.h"
#include "Warning.h"

#include "AppInterface/BundleConventions.h"

namespace {

bool isArray(CFTypeRef value) { return CFGetTypeID(value) == CFArrayGetTypeID(); }
bool isDictionary(CFTypeRef value) { return CFGetTypeID(value) == CFDictionaryGetTypeID(); }

CFTypeRef valueOf(CFDictionaryRef dictionary, const char* key) {
    return CFDictionaryGetValue(dictionary, MakeString(key).get());
}

// The string of `key`; empty, with a warning, when it is something else.
std::string stringOf(CFDictionaryRef dictionary, const char* key, const std::string& where) {
    CFTypeRef value = valueOf(dictionary, key);
    std::optional<std::string> text = UTF8Of(value);
    // Only a value that is present but that UTF8Of cannot read warns, so an absent key yields ""
    // quietly.
    if (value != nullptr && !text) {
        Warn(where + ": " + key + " is not a string; left out");
    }
    return text.value_or("");
}

// The strings of `key`, given as an array of strings or, as the Mac also
// takes, one string. Anything else in it is left out with a warning.
std::vector<std::string> stringsOf(CFDictionaryRef dictionary, const char* key,
                                   const std::string& where) {
    CFTypeRef value = valueOf(dictionary, key);
    if (value == nullptr) {
        return {};
    }
    // A lone string becomes a one-item list ("pdf" gives {"pdf"}), and an empty string gives no
    // items. A value that is neither string nor array gets its warning from stringOf and yields
    // nothing.
    if (!isArray(value)) {
        std::string text = stringOf(dictionary, key, where);
        return text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text};
    }
    std::vector<std::string> strings;
    const auto array = static_cast<CFArrayRef>(value);
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        std::optional<std::string> text = UTF8Of(CFArrayGetValueAtIndex(array, i));
        if (text) {
            strings.push_back(*text);
        } else {
            // The index is zero-based, so the first bad item is reported as "item 0".
            Warn(where + ": item " + std::to_string(i) + " of " + key +
                 " is not a string; left out");
        }
    }
    return strings;
}

// Calls `read` with each dictionary of the array under `key`; whatever else
// the array holds is left out with a warning.
template <typename Read>
void forEachDictionary(CFBundleRef bundle, const char* key, Read read) {
    CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, MakeString(key).get());
    if (value == nullptr) {
        return;
    }
    if (!isArray(value)) {
        Warn(std::string(key) + " is not an array; left out");
        return;
    }
    const auto array = static_cast<CFArrayRef>(value);
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        CFTypeRef item = CFArrayGetValueAtIndex(array, i);
        // This is the key, " item " and the index, and it prefixes every field warning for this
        // entry so that the line names the entry it came from.
        const std::string where = std::string(key) + " item " + std::to_string(i);
        if (isDictionary(item)) {
            read(static_cast<CFDictionaryRef>(item), where);
        } else {
            Warn(where + " is not a dictionary; left out");
        }
    }
}

// Absent keys leave their fields empty. An empty role or rank therefore still counts as
// advertised.
DocumentType documentType(CFDictionaryRef entry, const std::string& where) {
    DocumentType type;
    type.name = stringOf(entry, kDocumentTypeNameKey, where);
    type.role = stringOf(entry, kDocumentTypeRoleKey, where);
    type.rank = stringOf(entry, kDocumentTypeRankKey, where);
    type.contentTypes = stringsOf(entry, kDocumentTypeContentTypesKey, where);
    type.extensions = stringsOf(entry, kDocumentTypeExtensionsKey, where);
    type.mimeTypes = stringsOf(entry, kDocumentTypeMIMETypesKey, where);
    type.iconFile = stringOf(entry, kDocumentTypeIconFileKey, where);
    return type;
}

TypeDeclaration typeDeclaration(CFDictionaryRef entry, const std::string& where, bool exported) {
    TypeDeclaration type;
    type.exported = exported;
    type.identifier = stringOf(entry, kTypeIdentifierKey, where);
    type.description = stringOf(entry, kTypeDescriptionKey, where);
    type.conformsTo = stringsOf(entry, kTypeConformsToKey, where);
    type.iconFile = stringOf(entry, kTypeIconFileKey, where);
    // The tags dictionary carries the extension and MIME lists under their public.* keys. A tags
    // value of any other kind leaves both lists empty after one warning.
    CFTypeRef tags = valueOf(entry, kTypeTagsKey);
    if (isDictionary(tags)) {
        const auto tagDictionary = static_cast<CFDictionaryRef>(tags);
        type.extensions = stringsOf(tagDictionary, "public.filename-extension", where);
        type.mimeTypes = stringsOf(tagDictionary, "public.mime-type", where);
    } else if (tags != nullptr) {
        Warn(where + ": " + kTypeTagsKey + " is not a dictionary; left out");
    }
    return type;
}

// As on the Mac, a type's description is localized by the InfoPlist.strings
// entry whose key is the description itself.
std::map<std::string, std::string> localizedDescriptions(CFBundleRef bundle,
                                                         const std::string& description) {
    std::map<std::string, std::string> descriptions;
    // With no description there is no key to look up, so no localization is searched.
    if (description.empty()) {
        return descriptions;
    }
    CFOwned<CFArrayRef> localizations(CFBundleCopyBundleLocalizations(bundle));
    CFOwned<CFStringRef> key = MakeString(description.c_str());
    // A bundle with no localizations array gives a count of zero. The loop also ends at once if
    // the key string could not be made.
    const CFIndex count = localizations ? CFArrayGetCount(localizations.get()) : 0;
    for (CFIndex i = 0; i < count && key; ++i) {
        const auto localization =
            static_cast<CFStringRef>(CFArrayGetValueAtIndex(localizations.get(), i));
        // An empty fallback marks "none".
        CFOwned<CFStringRef> found(CFBundleCopyLocalizedStringForLocalization(
            bundle, key.get(), CFSTR(""), CFSTR(kInfoPlistStringsTable), localization));
        const std::optional<std::string> name = UTF8Of(localization);
        const std::optional<std::string> text = UTF8Of(found.get());
        // A localization whose name is not readable, or whose lookup gave only the empty fallback,
        // adds nothing. emplace keeps the first text should a name repeat.
        if (name && text && !text->empty()) {
            descriptions.emplace(*name, *text);
        }
    }
    return descriptions;
}

URLType urlType(CFDictionaryRef entry, const std::string& where) {
    return {stringOf(entry, kURLTypeNameKey, where), stringsOf(entry, kURLTypeSchemesKey, where)};
}

} // namespace

// Only the exact text "None" in either field hides a type. For example, role "Viewer" with rank
// "None" gives false, and role "" with rank "" gives true.
bool DocumentType::advertised() const { return role != "None" && rank != "None"; }

BundleTypes ReadBundleTypes(CFBundleRef bundle) {
    BundleTypes types;
    forEachDictionary(bundle, kInfoDocumentTypesKey, [&](CFDictionaryRef entry, auto& where) {
        types.documents.push_back(documentType(entry, where));
    });
    // Exported declarations are read first, so in the list they come before the imported ones.
    for (const bool exported : {true, false}) {
        const char* key = exported ? kInfoExportedTypesKey : kInfoImportedTypesKey;
        forEachDictionary(bundle, key, [&](CFDictionaryRef entry, auto& where) {
            types.declarations.push_back(typeDeclaration(entry, where, exported));
            // back() is the declaration just pushed, so its own description is what gets
            // localized.
            types.declarations.back().localizedDescriptions =
                localizedDescriptions(bundle, types.declarations.back().description);
        });
    }
    forEachDictionary(bundle, kInfoURLTypesKey, [&](CFDictionaryRef entry, auto& where) {
        types.urlTypes.push_back(urlType(entry, where));
    });
    return types;
}
