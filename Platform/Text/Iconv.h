// Text in any encoding the C library knows, converted to UTF-8 by its iconv.
#pragma once

#include <string>
#include <string_view>

namespace platform {

namespace Iconv {

/// Converts `text`, written in the encoding iconv names `encoding`, to UTF-8.
/// False when iconv does not know the encoding or `text` is not valid in it;
/// `utf8` is then unspecified. Throws std::bad_alloc.
bool ToUTF8(std::string_view text, const char* encoding, std::string& utf8);

} // namespace Iconv

} // namespace platform
