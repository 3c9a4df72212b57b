#include "InfoDictionary.h"

#include "AppInterface/CFOwned.h"

#include "CFArray.h"
#include "CFDictionary.h"
#include "CFObject.h"
#include "CFString.h"
#include "InfoPlistFile.h"
#include "PlistShape.h"
#include "XmlPlistEncoding.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace platform {

namespace {

// A value of a kind no service looks into: only its type matters.
struct OpaqueValue final : CFObject {
    using CFObject::CFObject;
};

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
struct MallocFree {
    void operator()(void* memory) const { std::free(memory); }
};

CFTypeRef makeValue(plist_t node);

// The plist parser has already bounded how deep containers nest.
CFTypeRef makeArray(plist_t node) {
    CFOwned<__CFArray*> array(new __CFArray);
    const std::uint32_t count = plist_array_get_size(node);
    array->values.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        array->append(makeValue(plist_array_get_item(node, i)));
    }
    return array.release();
}

// Adds every entry of the plist dictionary `node` to `dictionary`.
void addEntries(plist_t node, __CFDictionary& dictionary) {
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    const std::unique_ptr<void, MallocFree> iteratorOwner(iterator);
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        const std::unique_ptr<char, MallocFree> keyOwner(key);
        if (key == nullptr) {
            break;
        }
        // The name first, so that its allocation cannot strand the value.
        std::string name(key);
        dictionary.add(std::move(name), makeValue(item));
    }
}

CFTypeRef makeDictionary(plist_t node) {
    CFOwned<__CFDictionary*> dictionary(new __CFDictionary);
    addEntries(node, *dictionary);
    return dictionary.release();
}

// The CF object for one value, or null for a node that is no value of its own.
CFTypeRef makeValue(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        // Taken with its length: a NUL inside stays in the text, so that the
        // conversion to a C string can refuse it.
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return MakeCFString(std::string(text, length));
    }
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0 ? kCFBooleanTrue : kCFBooleanFalse;
    }
    case PLIST_UINT:
    case PLIST_REAL:
        return new OpaqueValue(CFTypeIDs::number);
    case PLIST_DATE:
        return new OpaqueValue(CFTypeIDs::date);
    case PLIST_DATA:
        return new OpaqueValue(CFTypeIDs::data);
    case PLIST_ARRAY:
        return makeArray(node);
    case PLIST_DICT:
        return makeDictionary(node);
    default:
        return nullptr;
    }
}

// The root dictionary's keys of the list `plist`; none when it is malformed or
// not a dictionary. Permanent: a caller that has it as a CFDictionaryRef may retain
// and release it freely, and the InfoDictionary frees it.
std::unique_ptr<__CFDictionary> parsedKeys(std::string_view plist) {
    auto keys = std::make_unique<__CFDictionary>(CFObject::Lifetime::permanent);
    plist_t parsed = nullptr;
    plist_from_memory(plist.data(), static_cast<std::uint32_t>(plist.size()), &parsed);
    const std::unique_ptr<void, PlistFree> root(parsed);
    if (root && plist_get_node_type(root.get()) == PLIST_DICT) {
        addEntries(root.get(), *keys);
    }
    return keys;
}

// The value of one element of a list, read on its own as the parser reads it
// inside the list.
CFTypeRef parsedValue(std::string_view element) {
    plist_t parsed = nullptr;
    plist_from_xml(element.data(), static_cast<std::uint32_t>(element.size()), &parsed);
    const std::unique_ptr<void, PlistFree> value(parsed);
    return value ? makeValue(value.get()) : nullptr;
}

} // namespace

// Permanent: a caller that has it as a CFDictionaryRef may retain and release it
// freely, and the InfoDictionary frees it.
InfoDictionary::InfoDictionary()
    : keys(std::make_unique<__CFDictionary>(CFObject::Lifetime::permanent)) {}

InfoDictionary InfoDictionary::Read(const std::string& path) {
    return FromBytes(ReadInfoPlistFile(path));
}

InfoDictionary InfoDictionary::Parse(std::string_view plist) {
    BoundedBytes bytes{std::make_unique_for_overwrite<char[]>(plist.size()), plist.size()};
    plist.copy(bytes.data.get(), plist.size());
    return FromBytes(std::move(bytes));
}

InfoDictionary InfoDictionary::FromBytes(BoundedBytes bytes) {
    InfoDictionary dictionary;
    // The limits hold for the text the parser reads, so they are checked after
    // the conversion; the size limit was met by the file as it is.
    auto converted = std::make_unique<std::string>();
    std::string_view plist = bytes.view();
    const bool binary = IsBinaryPlist(plist);
    if (!binary) {
        plist = XmlPlistInUTF8(plist, *converted);
    }
    if (plist.empty()) {
        return dictionary;
    }
    // The plain reader keeps the limits' count on its way.
    if (!binary) {
        if (auto entries = PlainXmlPlistEntries(plist)) {
            dictionary.bytes = std::move(bytes);
            dictionary.convertedText = std::move(converted);
            dictionary.entries = std::move(*entries);
            dictionary.converted = std::make_unique<__CFDictionary>();
            dictionary.keys.reset();
            return dictionary;
        }
    }
    if (!IsPlistWithinLimits(plist)) {
        return dictionary;
    }
    dictionary.keys = parsedKeys(plist);
    return dictionary;
}

InfoDictionary InfoDictionary::OfStrings(const StringsEntries& strings) {
    InfoDictionary dictionary;
    dictionary.keys->entries.reserve(strings.size());
    for (const auto& [key, value] : strings) {
        std::string name(key);
        dictionary.keys->add(std::move(name), MakeCFString(value));
    }
    return dictionary;
}

CFTypeRef InfoDictionary::valueOf(std::string_view key) const {
    if (keys) {
        return keys->valueOf(key);
    }
    if (CFTypeRef value = converted->valueOf(key)) {
        return value;
    }
    // The later of a key given twice is the one the list holds.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->key == key) {
            std::string name(key);
            converted->add(std::move(name), parsedValue(entry->value));
            return converted->valueOf(key);
        }
    }
    return nullptr;
}

const __CFDictionary& InfoDictionary::asCFDictionary() const {
    if (!keys) {
        convertAll();
    }
    return *keys;
}

// From the entries the reader found, each value converted on its own as it is
// when asked for, so that the list is parsed once whatever was asked before. A
// key given twice keeps the place of the first and the value of the later, as
// in the parser's dictionary.
void InfoDictionary::convertAll() const {
    auto all = std::make_unique<__CFDictionary>(CFObject::Lifetime::permanent);
    std::unordered_map<std::string_view, std::size_t> later;
    later.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        later[entries[i].key] = i;
    }
    all->entries.reserve(later.size());
    for (const auto& entry : entries) {
        const auto found = later.find(entry.key);
        if (found == later.end()) {
            continue;
        }
        std::string name(entry.key);
        CFTypeRef value = converted->valueOf(entry.key);
        all->add(std::move(name),
                 value != nullptr ? CFRetain(value) : parsedValue(entries[found->second].value));
        later.erase(found);
    }
    keys = std::move(all);
}

} // namespace platform
