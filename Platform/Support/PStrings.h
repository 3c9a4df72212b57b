// Pascal strings (a length byte, then the bytes) as the services read and write
// them.
#pragma once

#include <cstring>
#include <string_view>

namespace platform {

/// The bytes of the P-string at `pString`; none for a null pointer.
inline std::string_view PStringView(const unsigned char* pString) {
    return pString == nullptr
               ? std::string_view()
               : std::string_view(reinterpret_cast<const char*>(pString + 1), pString[0]);
}

/// Writes `text` (at most 255 bytes, as the caller has made sure) as a P-string.
inline void SetPString(std::string_view text, unsigned char* pString) {
    pString[0] = static_cast<unsigned char>(text.size());
    std::memcpy(pString + 1, text.data(), text.size());
}

} // namespace platform
