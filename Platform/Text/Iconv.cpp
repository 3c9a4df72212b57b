#include "Iconv.h"

#include <cerrno>
#include <iconv.h>

namespace platform {

namespace Iconv {

namespace {

// Owns a conversion descriptor so that every way out closes it.
class Conversion {
public:
    explicit Conversion(const char* from) : descriptor(iconv_open("UTF-8", from)) {}
    ~Conversion() {
        if (isOpen()) {
            iconv_close(descriptor);
        }
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    bool isOpen() const { return descriptor != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return descriptor; }

private:
    iconv_t descriptor;
};

} // namespace

bool ToUTF8(std::string_view text, const char* encoding, std::string& utf8) {
    const Conversion conversion(encoding);
    if (!conversion.isOpen()) {
        return false;
    }
    // Room for most texts at once; the buffer grows when a text needs more.
    utf8.resize(text.size() + text.size() / 2 + 16);
    auto* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t written = 0;
    // The last round, with no input, writes what a stateful encoding still holds.
    for (bool flushing = false;;) {
        char* out = utf8.data() + written;
        std::size_t outLeft = utf8.size() - written;
        const auto result = flushing ? iconv(conversion.get(), nullptr, nullptr, &out, &outLeft)
                                     : iconv(conversion.get(), &in, &inLeft, &out, &outLeft);
        written = static_cast<std::size_t>(out - utf8.data());
        if (result != static_cast<std::size_t>(-1)) {
            if (flushing) {
                break;
            }
            flushing = true;
        } else if (errno == E2BIG) {
            utf8.resize(utf8.size() * 2);
        } else {
            return false; // EILSEQ, or EINVAL for a text cut off inside a character
        }
    }
    utf8.resize(written);
    return true;
}

} // namespace Iconv

} // namespace platform
