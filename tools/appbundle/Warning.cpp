#include "Warning.h"

#include "Refusal.h"

#include <cstdio>

namespace {
constexpr std::size_t longestShown = 60;
}

void Warn(const std::string& message) {
    std::fprintf(stderr, "appbundle: warning: %s\n", message.c_str());
}

std::string Shown(const std::string& value) {
    if (value.size() <= longestShown) {
        return Quoted(value);
    }
    return "'" + OneLine(value.substr(0, longestShown)) + "... (" + std::to_string(value.size()) +
           " bytes)'";
}
