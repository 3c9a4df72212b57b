/*
 * Reads an author's Info.plist, checks it against values the command line sets, and builds the
 * merged dictionary to write. ReadAuthorInfoPlist loads and validates the file.
 * RefuseContradictions stops on the first key that disagrees with an option. MergedInfoPlist
 * copies the author's dictionary and fills in only the keys the author left out, except the
 * document and URL keys.
 */
#include "InfoPlistMerge.h"

#include "AppInterface/BundleConventions.h"
#include "BundlePlan.h"
#include "CoreFoundation/CoreFoundation.h"
#include "Quoted.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// An Info.plist is small; a bigger file is not one.
constexpr std::uintmax_t largestInfoPlist = std::uintmax_t{1} << 20;

// Takes ownership of value either way: it is inserted when the key is absent and freed otherwise,
// so callers can pass a freshly made node.
void setWhereAbsent(plist_t dictionary, const char* key, plist_t value) {
    if (plist_dict_get_item(dictionary, key) == nullptr) {
        plist_dict_set_item(dictionary, key, value);
    } else {
        plist_free(value);
    }
}

} // namespace

SharedPlist ReadAuthorInfoPlist(const fs::path& path) {
    std::error_code error;
    // On failure, file_size with an error code returns the largest uintmax_t, which exceeds the 1
    // MiB limit, so a size that cannot be read is refused too. The || asks for the size only of a
    // regular file.
    if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > largestInfoPlist) {
        RefuseBundle(Quoted(path.string()) +
                     " is not an Info.plist file (a regular file of at most 1 MiB)");
    }
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    plist_t root = nullptr;
    // If parsing leaves root null, the check below refuses the file.
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    SharedPlist plist(root, [](void* node) { plist_free(node); });
    if (!plist || plist_get_node_type(root) != PLIST_DICT) {
        RefuseBundle(Quoted(path.string()) + " is not a property list holding a dictionary");
    }
    return plist;
}

std::optional<std::string> StringKey(plist_t dictionary, const char* key) {
    plist_t node = plist_dict_get_item(dictionary, key);
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) {
        return std::nullopt;
    }
    char* text = nullptr;
    plist_get_string_val(node, &text);
    // libplist hands back its own copy, which is released with free. A null result becomes an
    // empty string.
    std::string value = text != nullptr ? text : "";
    std::free(text);
    return value;
}

void RefuseContradictions(plist_t dictionary, const fs::path& path,
                          const std::vector<OptionKey>& strings,
                          const std::vector<OptionKey>& present) {
    for (const OptionKey& given : strings) {
        if (plist_dict_get_item(dictionary, given.key) == nullptr) {
            continue;
        }
        const std::optional<std::string> value = StringKey(dictionary, given.key);
        // A present key that holds no string gives nullopt, which never equals the option's value,
        // so it is refused as well. The first mismatch throws.
        if (value != given.value) {
            RefuseBundle(Quoted(path.string()) + " sets " + given.key + " to " +
                         (value ? Quoted(*value) : "a value that is no string") + ", but " +
                         given.option + " gives " + Quoted(given.value));
        }
    }
    for (const OptionKey& given : present) {
        if (plist_dict_get_item(dictionary, given.key) != nullptr) {
            RefuseBundle(Quoted(path.string()) + " has its own " + given.key + ", and " +
                         given.option + " would replace it");
        }
    }
}

plist_t MergedInfoPlist(plist_t author,
                        const std::vector<std::pair<std::string, std::string>>& entries,
                        const DocumentOptions& documents,
                        const std::vector<DocumentTypeOption>& types) {
    // Works on a copy, so the author's tree stays unchanged.
    plist_t dictionary = author != nullptr ? plist_copy(author) : plist_new_dict();
    for (const auto& [key, value] : entries) {
        setWhereAbsent(dictionary, key.c_str(), plist_new_string(value.c_str()));
    }
    AddDocumentKeys(dictionary, types, documents.urlSchemes);
    // This is checked on the merged dictionary, so document or URL types the author wrote also
    // turn on argument passing.
    const bool opensSomething = plist_dict_get_item(dictionary, kInfoDocumentTypesKey) != nullptr ||
                                plist_dict_get_item(dictionary, kInfoURLTypesKey) != nullptr;
    if (documents.passArguments || opensSomething) {
        setWhereAbsent(dictionary, kBundleLaunchPassesArgumentsKey, plist_new_bool(1));
    }
    return dictionary;
}
