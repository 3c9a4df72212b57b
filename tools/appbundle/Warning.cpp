#include "Warning.h"

#include <cstdio>

namespace {
constexpr std::size_t longestShown = 60;
}

void Warn(const std::string& message) {
    std::fprintf(stderr, "appbundle: warning: %s\n", message.c_str());
}

std::string Shown(const std::string& value) {
    std::string shown = "'";
    for (std::size_t i = 0; i < value.size() && i < longestShown; ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        } else {
            shown += value[i];
        }
    }
    if (value.size() > longestShown) {
        shown += "... (" + std::to_string(value.size()) + " bytes)";
    }
    return shown + "'";
}
