/*
 * Writes and reads whole files as raw bytes, and builds UTF-16 text after its byte-order mark for
 * tests to write.
 */
#include "TestFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

void WriteFile(const std::filesystem::path& path, std::string_view contents) {
    std::ofstream file(path, std::ios::binary);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Checking after the write also catches a file that could not be opened, because writing to a
    // closed stream sets its state.
    if (!file) {
        throw std::runtime_error("writing " + path.string() + " failed");
    }
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    // A file that could not be opened inserts nothing here, which gives the empty string.
    contents << file.rdbuf();
    return contents.str();
}

std::string UTF16WithByteOrderMark(std::u16string_view text, bool bigEndian) {
    // For u"A" the result is FF FE 41 00 little-endian, or FE FF 00 41 big-endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}
