// Checks made before a property list reaches the parser, which recurses once per
// level of nesting and expands every shared object of a binary list into a copy
// of its own: a list nested deep enough overflows the stack, and a binary list
// that shares objects level upon level grows exponentially. Both are refused.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

/// Real Info.plists nest a handful of levels.
inline constexpr unsigned maxPlistNesting = 256;
/// Nodes a binary list may expand to: more than a list of maxInfoPlistSize bytes
/// could hold written out.
inline constexpr std::size_t maxPlistNodes = 200000;

/// Whether `plist` is a binary list rather than XML text.
bool IsBinaryPlist(std::string_view plist);

/// Whether `plist` (XML or binary) may be handed to the parser.
bool IsPlistWithinLimits(std::string_view plist);

/// Whether no `<dict>` or `<array>` of `xml` lies more than `maxNesting` deep.
/// Errs on the side of refusing: every opening tag counts, even in a comment, but
/// only exact closing tags outside comments and declarations take one back.
bool IsXmlPlistWithinLimits(std::string_view xml, unsigned maxNesting);

/// The count IsXmlPlistWithinLimits keeps, tag by tag, for a reader that meets
/// every '<' of a list in order and so need not make a pass of its own.
class XmlNesting {
public:
    explicit XmlNesting(unsigned maxNesting) : maxNesting(maxNesting) {}
    /// Counts the tag at `at`, a '<' of `xml`; false once the list is too deep.
    bool count(std::string_view xml, std::size_t at) {
        // Only "<!", "<?", "<d", "<a", "</d" and "</a" can start what counts: the
        // other tags, most of a list, are passed over here, without a call.
        switch (at + 1 < xml.size() ? xml[at + 1] : '\0') {
        case '!':
        case '?':
        case 'd':
        case 'a':
            return countTag(xml, at);
        case '/': {
            const char next = at + 2 < xml.size() ? xml[at + 2] : '\0';
            return (next != 'd' && next != 'a') || countTag(xml, at);
        }
        default:
            return true;
        }
    }

private:
    bool countTag(std::string_view xml, std::size_t at);

    const unsigned maxNesting;
    unsigned depth = 0;
    std::size_t ignoredUntil = 0;
};

/// Whether the binary list `bplist` is well-formed enough to walk, has no cycle,
/// nests at most `maxNesting` containers deep, expands to at most `maxNodes`
/// nodes and has no string holding a NUL (the parser would cut an ASCII string
/// there, and abort the process on a UTF-16 dictionary key) and no UTF-16 string
/// holding a surrogate without its partner (the parser would drop it unseen).
bool IsBinaryPlistWithinLimits(std::string_view bplist, unsigned maxNesting, std::size_t maxNodes);

} // namespace platform
