/*
 * Writes each control byte of a message as an escape so it prints on one line: newline and tab by
 * letter, other bytes below 0x20 and 0x7F in hex.
 */
#include "Quoted.h"

#include <cstdio>

std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Room for the four bytes of "\x7f" and the terminator.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            line += escape;
        } else {
            line += c;
        }
    }
    return line;
}
