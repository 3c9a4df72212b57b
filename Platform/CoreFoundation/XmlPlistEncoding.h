// An XML property list's text encoding, brought to the UTF-8 that the parser
// reads whatever the file declares.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The XML property list `xml` as UTF-8 text, with no byte-order mark and no
/// other encoding named in its declaration. Its encoding is the byte-order
/// mark's (UTF-8, or UTF-16 in either byte order), else the one its declaration
/// names, else UTF-8. Answers a view of `xml` when it needs no conversion, else
/// of `converted`; an empty view when the encoding is unknown or the text is not
/// valid in it. Throws std::bad_alloc.
std::string_view XmlPlistInUTF8(std::string_view xml, std::string& converted);

} // namespace platform
