// Text in other encodings turned into UTF-8, with the system's iconv.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::TextEncoding {

/// Text that starts with a byte-order mark: what follows the mark, and the
/// encoding it names as iconv calls it ("UTF-8", "UTF-16LE", "UTF-16BE"); null
/// for text without a mark, which is then all of `text`.
struct MarkedText {
    std::string_view text;
    const char* encoding;
};
MarkedText ByteOrderMarkOf(std::string_view bytes);

/// `bytes`, read as text in the encoding iconv knows as `encoding` ("UTF-16LE",
/// "ISO-8859-1", ...), in UTF-8; nothing when iconv does not know the encoding or
/// the bytes are not text in it. Throws std::bad_alloc.
std::optional<std::string> ToUTF8(std::string_view bytes, const char* encoding);

} // namespace platform::TextEncoding
