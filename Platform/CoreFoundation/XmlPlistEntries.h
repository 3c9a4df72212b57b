// Finding an XML property list's top-level keys without building its tree, for
// a reader that wants a few keys of a large list. Only lists in the plain form
// the parser is known to take are answered; for any other the full parse
// decides, so that a list is refused exactly when the parser refuses it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

/// One entry of the root dictionary, as stretches of the list's text.
struct XmlPlistEntry {
    /// The key's text as written: no markup, no entity, no NUL.
    std::string_view key;
    /// The value's element, from its '<' to the '>' that closes it; the parser
    /// reads it on its own into the value it has inside the list.
    std::string_view value;
};

/// The root dictionary's entries of the UTF-8 XML list `xml`, in the list's
/// order (a key given twice has the later value), when the list passes
/// IsPlistWithinLimits, the parser accepts it and its root is a dictionary with
/// content. Nothing when the list is malformed, too deep, has another root, or
/// has something whose reading only the parser or the limits can tell: a
/// comment or CDATA inside a text, an entity other than the five named ones, a
/// key with an entity or a NUL, a '<' in a declaration, comment or quoted
/// attribute, a DOCTYPE with its own declarations, a nested <plist>, anything
/// after the root but the list's end. Throws std::bad_alloc.
std::optional<std::vector<XmlPlistEntry>> PlainXmlPlistEntries(std::string_view xml);

} // namespace platform
