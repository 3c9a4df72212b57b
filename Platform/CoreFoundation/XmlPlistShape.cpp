/*
 * Checks that an XML list's dictionaries and arrays nest no deeper than a limit, without parsing
 * it. Every '<' of the text is handed in order to a nesting counter, and the first tag it refuses
 * ends the check with false. Closing tags inside comments, CDATA, declarations and processing
 * instructions are skipped, because an ignored stretch is remembered until its end marker.
 */
#include "PlistShape.h"

#include <cstring>

namespace platform {

namespace {

// Stretches whose closing tags do not count, with what ends each.
struct IgnoredStretch {
    std::string_view start, end;
};
// The first start that matches wins, so "<!--" and "<![CDATA[" must come before "<!"; otherwise a
// comment would end at its first '>' and not at "-->".
constexpr IgnoredStretch ignoredStretches[] = {
    {"<!--", "-->"},
    {"<![CDATA[", "]]>"},
    {"<!", ">"},
    {"<?", "?>"},
};

// A list has thousands of tags: each is compared in place, at a length the
// compiler knows.
template <std::size_t size>
bool begins(std::string_view tag, const char (&start)[size]) {
    // size counts the literal's NUL, so "<dict" (size 6) compares 5 bytes.
    return tag.size() >= size - 1 && std::memcmp(tag.data(), start, size - 1) == 0;
}

bool opensContainer(std::string_view tag) {
    return (begins(tag, "<dict") && !begins(tag, "<dict/>")) ||
           (begins(tag, "<array") && !begins(tag, "<array/>"));
}

bool closesContainer(std::string_view tag) {
    return begins(tag, "</dict>") || begins(tag, "</array>");
}

} // namespace

bool XmlNesting::countTag(std::string_view xml, std::size_t at) {
    // The byte after '<' picks the kind of tag; it is '\0' when '<' is the text's last byte.
    const char next = at + 1 < xml.size() ? xml[at + 1] : '\0';
    const auto tag = xml.substr(at);
    if (next == '!' || next == '?') {
        if (at >= ignoredUntil) {
            for (const auto& stretch : ignoredStretches) {
                if (tag.starts_with(stretch.start)) {
                    const auto end = xml.find(stretch.end, at + stretch.start.size());
                    // Closing tags are ignored up to where the end marker starts; with no end
                    // marker, the rest of the text is ignored.
                    ignoredUntil = end == std::string_view::npos ? xml.size() : end;
                    break;
                }
            }
        }
    } else if (next == '/') {
        // depth > 0 keeps a stray closing tag from taking the count below zero.
        if (at >= ignoredUntil && depth > 0 && closesContainer(tag)) {
            --depth;
        }
    } else if (opensContainer(tag) && ++depth > maxNesting) {
        return false;
    }
    return true;
}

bool IsXmlPlistWithinLimits(std::string_view xml, unsigned maxNesting) {
    XmlNesting nesting(maxNesting);
    for (auto at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
        if (!nesting.count(xml, at)) {
            return false;
        }
    }
    return true;
}

} // namespace platform
