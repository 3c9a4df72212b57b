#include "TextEncoding.h"

#include <cerrno>
#include <iconv.h>

namespace platform::TextEncoding {

namespace {

// Closes the conversion on every way out.
struct Conversion {
    explicit Conversion(const char* from) : cd(iconv_open("UTF-8", from)) {}
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    ~Conversion() {
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd);
        }
    }
    iconv_t cd;
};

} // namespace

MarkedText ByteOrderMarkOf(std::string_view bytes) {
    static constexpr struct {
        std::string_view bytes;
        const char* encoding;
    } marks[] = {
        {"\xEF\xBB\xBF", "UTF-8"},
        {"\xFF\xFE", "UTF-16LE"},
        {"\xFE\xFF", "UTF-16BE"},
    };
    for (const auto& mark : marks) {
        if (bytes.starts_with(mark.bytes)) {
            return {bytes.substr(mark.bytes.size()), mark.encoding};
        }
    }
    return {bytes, nullptr};
}

std::optional<std::string> ToUTF8(std::string_view bytes, const char* encoding) {
    const Conversion conversion(encoding);
    if (conversion.cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // Room for the common cases at once; grown when an encoding needs more.
    std::string utf8(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t written = 0;
    while (inLeft > 0) {
        char* out = utf8.data() + written;
        std::size_t outLeft = utf8.size() - written;
        const std::size_t result = iconv(conversion.cd, &in, &inLeft, &out, &outLeft);
        written = utf8.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) {
            continue;
        }
        if (errno != E2BIG) {
            // EILSEQ, an invalid sequence, or EINVAL, one cut short at the end.
            return std::nullopt;
        }
        utf8.resize(utf8.size() * 2);
    }
    char* out = utf8.data() + written;
    std::size_t outLeft = utf8.size() - written;
    // Whatever state the encoding ends in (a shift sequence) is written out.
    if (iconv(conversion.cd, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    utf8.resize(utf8.size() - outLeft);
    return utf8;
}

} // namespace platform::TextEncoding
