#include "XmlPlistEntries.h"

#include "PlistShape.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The bytes the parser skips between tags.
constexpr std::array<bool, 256> spaces = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {' ', '\t', '\r', '\n'}) {
        table[c] = true;
    }
    return table;
}();

// Every step mirrors the parser's own: where it would stop with an error, or
// where its reading would take more than a scan to tell, the reader gives up
// and the full parse decides.
class PlainReader {
public:
    explicit PlainReader(std::string_view xml) : xml(xml) {}

    std::optional<std::vector<XmlPlistEntry>> read();

private:
    enum class Container { plist, dict, array };
    struct Tag {
        std::string_view name;
        bool empty = false;
    };

    static bool isSpace(char c) { return spaces[static_cast<unsigned char>(c)]; }
    // Indentation is a sixth of a list: a table look-up a byte.
    void skipSpace() {
        const char* byte = xml.data() + at;
        const char* const end = xml.data() + xml.size();
        while (byte != end && isSpace(*byte)) {
            ++byte;
        }
        at = static_cast<std::size_t>(byte - xml.data());
    }

    std::size_t findOutsideQuotes(std::string_view marker) const;
    bool skipDoctype();
    bool readTag(Tag& tag);
    std::optional<std::string_view> readText(std::string_view name, bool skipsSpace,
                                             bool unescapes);
    std::optional<Container> parentContainer() const;

    // Whether `from` to `to` holds no '<': every '<' must pass through `nesting`.
    bool hasNoTagIn(std::size_t from, std::size_t to) const {
        return xml.substr(from, to - from).find('<') == std::string_view::npos;
    }
    bool matches(std::string_view text) const;
    bool restIsPlistEnd();

    std::string_view xml;
    std::size_t at = 0;
    std::size_t nextAmpersand = 0;
    // The parser is never handed a list the nesting check refuses.
    XmlNesting nesting{maxPlistNesting};
    std::vector<Container> path;
    std::vector<XmlPlistEntry> entries;
    std::size_t rootDepth = 0;
};

// Whether the tag name `name` is `literal`: a comparison of known length, which
// the compiler makes in place; a list has thousands of tags.
template <std::size_t size>
bool is(std::string_view name, const char (&literal)[size]) {
    return name.size() == size - 1 && std::memcmp(name.data(), literal, size - 1) == 0;
}

// The parser replaces exactly these; any other entity it refuses or reads in
// its own way.
bool hasOnlyNamedEntities(std::string_view text) {
    static constexpr std::array<std::string_view, 5> named = {"&amp;", "&lt;", "&gt;", "&quot;",
                                                              "&apos;"};
    for (auto amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1)) {
        const auto rest = text.substr(amp);
        bool known = false;
        for (const auto entity : named) {
            known = known || rest.starts_with(entity);
        }
        if (!known) {
            return false;
        }
    }
    return true;
}

// The parser skips over double-quoted stretches when it looks for the end of a
// declaration or a tag. Not found when a '<' comes first, which the nesting
// count would have to see.
std::size_t PlainReader::findOutsideQuotes(std::string_view marker) const {
    for (auto i = at; i < xml.size();) {
        if (xml[i] == '<') {
            return std::string_view::npos;
        }
        if (xml.substr(i).starts_with(marker)) {
            return i;
        }
        if (xml[i] == '"') {
            const auto quote = xml.find('"', i + 1);
            if (quote == std::string_view::npos || !hasNoTagIn(i, quote)) {
                return std::string_view::npos;
            }
            i = quote + 1;
        } else {
            ++i;
        }
    }
    return std::string_view::npos;
}

// After "<!DOCTYPE": through its '>', unless it declares anything of its own.
bool PlainReader::skipDoctype() {
    while (at < xml.size()) {
        const char c = xml[at];
        if (c == '"') {
            const auto quote = xml.find('"', at + 1);
            if (quote == std::string_view::npos || !hasNoTagIn(at, quote)) {
                return false;
            }
            at = quote + 1;
        } else if (c == '[' || c == '<') {
            return false;
        } else if (c == '>') {
            ++at;
            return true;
        } else {
            ++at;
        }
    }
    return false;
}

// After '<': the tag's name and whether it closes itself, through its '>'.
bool PlainReader::readTag(Tag& tag) {
    const auto start = at;
    while (at < xml.size()) {
        // Letters, the most of a name, lie above all the bytes that end it.
        const char c = xml[at];
        if (c <= '>' && (isSpace(c) || c == '<' || c == '>')) {
            break;
        }
        ++at;
    }
    const auto nameLength = at - start;
    while (at < xml.size() && xml[at] != '>') {
        if (xml[at] == '<') {
            return false;
        }
        if (xml[at] == '"') {
            const auto quote = xml.find('"', at + 1);
            if (quote == std::string_view::npos || !hasNoTagIn(at, quote)) {
                return false;
            }
            at = quote;
        }
        ++at;
    }
    if (at >= xml.size()) {
        return false;
    }
    tag.name = xml.substr(start, nameLength);
    tag.empty = false;
    if (xml[at - 1] == '/') {
        tag.empty = true;
        // "<dict/>": the slash is no part of the name.
        tag.name = tag.name.substr(0, std::min(nameLength, at - start - 1));
    }
    ++at;
    return true;
}

// After an opening tag: the text, read through the closing tag `name`, when it
// is plain text the parser takes.
std::optional<std::string_view> PlainReader::readText(std::string_view name, bool skipsSpace,
                                                      bool unescapes) {
    if (skipsSpace) {
        skipSpace();
    }
    const auto open = xml.find('<', at);
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const auto text = xml.substr(at, open - at);
    // Most lists have few ampersands: the next one is looked for only when the
    // text reaches past the last found.
    if (unescapes && nextAmpersand < at) {
        nextAmpersand = xml.find('&', at);
    }
    if (unescapes && nextAmpersand < open && !hasOnlyNamedEntities(text)) {
        return std::nullopt;
    }
    // Of closing tags only "</dict>" and "</array>" count: a text's own closing
    // tag can be one only when its name starts alike, and any other ends the
    // reading below.
    if ((name.starts_with('d') || name.starts_with('a')) && !nesting.count(xml, open)) {
        return std::nullopt;
    }
    at = open + 1;
    if (at >= xml.size() || xml[at] != '/') {
        return std::nullopt;
    }
    ++at;
    if (at + name.size() >= xml.size() || !matches(name)) {
        return std::nullopt;
    }
    at += name.size();
    skipSpace();
    if (at >= xml.size() || xml[at] != '>') {
        return std::nullopt;
    }
    ++at;
    return text;
}

// Tag names are a few letters: compared in place, without a call.
bool PlainReader::matches(std::string_view text) const {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (xml[at + i] != text[i]) {
            return false;
        }
    }
    return true;
}

// After the root's end, which is where the parser stops: the nesting check
// reads on, so only the list's own end may follow.
bool PlainReader::restIsPlistEnd() {
    skipSpace();
    if (xml.size() - at >= 8 && matches("</plist>")) {
        at += 8;
        skipSpace();
    }
    return at == xml.size();
}

std::optional<PlainReader::Container> PlainReader::parentContainer() const {
    for (auto container = path.rbegin(); container != path.rend(); ++container) {
        if (*container != Container::plist) {
            return *container;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<XmlPlistEntry>> PlainReader::read() {
    bool rooted = false;
    std::optional<std::string_view> key;
    // Where the root's latest value starts, for a container to be given its end.
    std::size_t valueStart = 0;
    for (;;) {
        skipSpace();
        if (at >= xml.size() || xml[at] != '<' || ++at >= xml.size()) {
            // Ended before the root dictionary closed, or no tag where one belongs.
            return std::nullopt;
        }
        // Of the tags, only those of containers can count: they are counted once
        // their names are known, before any other '<'.
        if ((xml[at] == '?' || xml[at] == '!') && !nesting.count(xml, at - 1)) {
            return std::nullopt;
        }
        if (xml[at] == '?') {
            const auto end = findOutsideQuotes("?>");
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            at = end + 2;
            continue;
        }
        if (xml[at] == '!') {
            if (xml.size() - at > 3 && matches("!--")) {
                const auto end = xml.find("-->", at + 3);
                if (end == std::string_view::npos || !hasNoTagIn(at, end)) {
                    return std::nullopt;
                }
                at = end + 3;
            } else if (xml.size() - at > 8 && matches("!DOCTYPE")) {
                at += 8;
                if (!skipDoctype()) {
                    return std::nullopt;
                }
            } else {
                return std::nullopt;
            }
            continue;
        }
        const auto elementStart = at - 1;
        Tag tag;
        if (!readTag(tag)) {
            return std::nullopt;
        }
        const auto name = tag.name;
        if (is(name, "plist")) {
            if (rooted || !path.empty() || tag.empty) {
                return std::nullopt;
            }
            path.push_back(Container::plist);
            continue;
        }
        if (name.starts_with('/')) {
            if (!nesting.count(xml, elementStart)) {
                return std::nullopt;
            }
            if (path.empty() || path.back() == Container::plist ||
                !(path.back() == Container::dict ? is(name, "/dict") : is(name, "/array"))) {
                return std::nullopt;
            }
            path.pop_back();
            key.reset();
            if (path.size() == rootDepth - 1) {
                if (!restIsPlistEnd()) {
                    return std::nullopt;
                }
                return std::move(entries);
            }
            if (path.size() == rootDepth) {
                entries.back().value = xml.substr(valueStart, at - valueStart);
            }
            continue;
        }
        std::optional<Container> container;
        // The most frequent first.
        if (is(name, "string") || is(name, "key")) {
            std::optional<std::string_view> text;
            if (!tag.empty && !(text = readText(name, false, true))) {
                return std::nullopt;
            }
            // "<key/>" is an empty string, never a key.
            if (is(name, "key") && text && !key && parentContainer() == Container::dict) {
                if (path.size() == rootDepth &&
                    text->find_first_of(std::string_view("&\0", 2)) != std::string_view::npos) {
                    return std::nullopt;
                }
                key = text;
                continue;
            }
        } else if (is(name, "dict") || is(name, "array")) {
            if (!nesting.count(xml, elementStart)) {
                return std::nullopt;
            }
            container = is(name, "dict") ? Container::dict : Container::array;
        } else if (is(name, "integer") || is(name, "real") || is(name, "date") ||
                   is(name, "data") || is(name, "true") || is(name, "false")) {
            if (!tag.empty && !readText(name, true, false)) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
        if (!rooted) {
            if (container != Container::dict || tag.empty) {
                return std::nullopt;
            }
            rooted = true;
        } else {
            const auto parent = parentContainer();
            if (parent == Container::dict && !key) {
                return std::nullopt;
            }
            if (path.size() == rootDepth) {
                valueStart = elementStart;
                entries.push_back({*key, xml.substr(elementStart, at - elementStart)});
            }
        }
        key.reset();
        if (container && !tag.empty) {
            path.push_back(*container);
            if (rootDepth == 0) {
                rootDepth = path.size();
            }
        }
    }
}

} // namespace

std::optional<std::vector<XmlPlistEntry>> PlainXmlPlistEntries(std::string_view xml) {
    return PlainReader(xml).read();
}

} // namespace platform
