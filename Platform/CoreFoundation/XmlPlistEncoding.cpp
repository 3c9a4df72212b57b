#include "XmlPlistEncoding.h"

#include "Support/AsciiCase.h"
#include "Support/TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view declarationStart = "<?xml";
constexpr std::string_view declarationEnd = "?>";
constexpr std::string_view encodingAttribute = "encoding";
constexpr std::string_view utf8Name = "UTF-8";
constexpr std::string_view spaces = " \t\r\n";

bool isSpace(char c) { return spaces.find(c) != std::string_view::npos; }

// The value of the declaration's encoding attribute, a view into `xml`; empty
// when there is no declaration or it names no encoding.
std::string_view declaredEncoding(std::string_view xml) {
    if (!xml.starts_with(declarationStart)) {
        return {};
    }
    const auto declaration = xml.substr(0, xml.find(declarationEnd));
    for (auto at = declaration.find(encodingAttribute); at != std::string_view::npos;
         at = declaration.find(encodingAttribute, at + 1)) {
        if (!isSpace(declaration[at - 1])) {
            continue;
        }
        auto rest = declaration.substr(at + encodingAttribute.size());
        rest.remove_prefix(std::min(rest.find_first_not_of(spaces), rest.size()));
        if (!rest.starts_with('=')) {
            continue;
        }
        rest.remove_prefix(1);
        rest.remove_prefix(std::min(rest.find_first_not_of(spaces), rest.size()));
        if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) {
            return {};
        }
        const auto close = rest.find(rest.front(), 1);
        return close == std::string_view::npos ? std::string_view() : rest.substr(1, close - 1);
    }
    return {};
}

bool namesUTF8(std::string_view name) { return AsciiCase::SameIgnoringCase(name, utf8Name); }

// A name as XML allows it: a letter, then letters, digits, '.', '_' and '-'.
// Anything else (iconv's "//IGNORE" suffixes, paths) is never handed to iconv.
bool isEncodingName(std::string_view name) {
    auto isNameCharacter = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    };
    return !name.empty() && AsciiCase::IsLetter(name.front()) &&
           std::ranges::all_of(name, isNameCharacter);
}

} // namespace

std::string_view XmlPlistInUTF8(std::string_view xml, std::string& converted) {
    std::string encoding;
    const TextEncoding::MarkedText marked = TextEncoding::ByteOrderMarkOf(xml);
    xml = marked.text;
    if (marked.encoding != nullptr) {
        // UTF-8 only loses its mark.
        if (std::string_view(marked.encoding) == utf8Name) {
            return xml;
        }
        encoding = marked.encoding;
    } else {
        const auto declared = declaredEncoding(xml);
        if (declared.empty() || namesUTF8(declared)) {
            return xml;
        }
        if (!isEncodingName(declared)) {
            return {};
        }
        encoding = declared;
    }
    auto utf8 = TextEncoding::ToUTF8(xml, encoding.c_str());
    if (!utf8) {
        return {};
    }
    converted = std::move(*utf8);
    // The text no longer is what the declaration says: a parser that took the
    // declaration at its word would convert it twice.
    const auto declared = declaredEncoding(converted);
    if (!declared.empty()) {
        converted.replace(static_cast<std::size_t>(declared.data() - converted.data()),
                          declared.size(), utf8Name);
    }
    return converted;
}

} // namespace platform
