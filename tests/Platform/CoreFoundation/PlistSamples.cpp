/*
 * Builds property lists for the shape and bundle tests. XML comes from string helpers that join
 * entries as given, so callers can nest tags or break them at will. Well-formed binary lists come
 * from libplist, and BinaryPlistBuilder makes binary lists object by object. The builder keeps
 * each object's encoded bytes in a vector whose index is the object's reference, so callers use
 * next() to refer to objects not yet added. bytes() then lays out the header, the objects, the
 * offset table and the 32-byte trailer.
 */
#include "PlistSamples.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace {

// Writes the low `width` bytes of value, most significant first: value 300 with width 4 gives 00
// 00 01 2C. The test i-- > 0 runs i from width - 1 down to 0.
void appendBigEndian(std::string& out, std::uint64_t value, unsigned width) {
    for (unsigned i = width; i-- > 0;) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Every reference is written in 4 bytes, and bytes() records this same width in the trailer.
constexpr unsigned refWidth = 4;

} // namespace

std::string Repeated(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// entries go in unescaped, so callers can insert comments, CDATA or unbalanced tags.
std::string XmlPlist(std::string_view entries) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n<dict>\n") +
           std::string(entries) + "</dict>\n</plist>\n";
}

std::string XmlStringEntry(std::string_view key, std::string_view value) {
    std::string escaped;
    // Only <, > and & are escaped. The key is not escaped at all, and all other bytes, NUL and
    // non-ASCII included, pass through unchanged.
    for (const char c : value) {
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        default:
            escaped += c;
        }
    }
    return "<key>" + std::string(key) + "</key><string>" + escaped + "</string>\n";
}

std::string NestedXmlArrays(unsigned levels) {
    return Repeated("<array>", levels) + Repeated("</array>", levels);
}

std::string NestedXmlPlist(unsigned levels) {
    return XmlPlist("<key>ZQLaunchApp</key>" + NestedXmlArrays(levels) + "\n");
}

std::string NestedBinaryPlist(unsigned levels) {
    BinaryPlistBuilder b;
    // Object 0 is the root dictionary, referring ahead to key 1 and value 2. Each array takes
    // index next() and refers to next() + 1. With levels = 2, array 2 refers to array 3, which
    // refers to the leaf at 4; with 0 levels the value is the leaf itself.
    b.dictionary({1}, {2});
    b.ascii("ZQLaunchApp");
    for (unsigned i = 0; i < levels; ++i) {
        b.array({b.next() + 1});
    }
    b.ascii("leaf");
    return b.bytes();
}

std::string BinaryPlistWithString(std::string_view key, std::string_view utf8) {
    const std::unique_ptr<void, decltype(&plist_free)> root(plist_new_dict(), &plist_free);
    plist_dict_set_item(root.get(), std::string(key).c_str(),
                        plist_new_string(std::string(utf8).c_str()));
    char* bytes = nullptr;
    std::uint32_t length = 0;
    // plist_to_bin allocates the bytes, which are copied into the string and then freed with
    // plist_to_bin_free.
    plist_to_bin(root.get(), &bytes, &length);
    std::string out(bytes, length);
    plist_to_bin_free(bytes);
    return out;
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::ascii(std::string_view text) {
    return add(0x5, text.size(), {}, text);
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::utf16(std::u16string_view text) {
    std::string units;
    for (const char16_t unit : text) {
        appendBigEndian(units, unit, 2);
    }
    // count is the number of UTF-16 units, not bytes, and each unit is written big-endian in two
    // bytes.
    return add(0x6, text.size(), {}, units);
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::array(const std::vector<Ref>& items) {
    return add(0xA, items.size(), items, {});
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::dictionary(const std::vector<Ref>& keys,
                                                       const std::vector<Ref>& values) {
    std::vector<Ref> refs(keys);
    refs.insert(refs.end(), values.begin(), values.end());
    // All key references come before all value references, and the count is the number of pairs.
    return add(0xD, keys.size(), refs, {});
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::add(unsigned kind, std::size_t count,
                                                const std::vector<Ref>& refs,
                                                std::string_view tail) {
    std::string object;
    // The low nibble holds counts 0 to 14. A count of 15 or more writes 0xF there, followed by a
    // 4-byte integer. For example, a 300-character ASCII string starts 0x5F, 0x12, 00 00 01 2C.
    if (count < 0xF) {
        object += static_cast<char>(kind << 4 | count);
    } else {
        object += static_cast<char>(kind << 4 | 0xF);
        object += static_cast<char>(0x12); // a 4-byte integer follows
        appendBigEndian(object, count, 4);
    }
    for (const Ref ref : refs) {
        appendBigEndian(object, ref, refWidth);
    }
    object += tail;
    objects.push_back(std::move(object));
    // The returned reference is the object's position in objects, which bytes() later maps to the
    // object's offset.
    return static_cast<Ref>(objects.size() - 1);
}

std::string BinaryPlistBuilder::bytes(Ref top) const {
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        // Offsets count from the start of the file, so the first object lies at 8, just after
        // "bplist00".
        offsets.push_back(out.size());
        out += object;
    }
    const std::uint64_t table = out.size();
    for (const auto offset : offsets) {
        appendBigEndian(out, offset, 4);
    }
    // The trailer is 6 zero bytes, then the offset width and the reference width, then the object
    // count, the top object and the offset table's position in 8 bytes each: 32 bytes in all.
    out += std::string(6, '\0');
    out += static_cast<char>(4); // offset width
    out += static_cast<char>(refWidth);
    appendBigEndian(out, objects.size(), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, table, 8);
    return out;
}
