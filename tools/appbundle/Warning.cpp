/*
 * Warnings are refusal reports prefixed with "warning: ".
 */
#include "Warning.h"

#include "Refusal.h"

namespace {
constexpr std::size_t longestShown = 60;
}

void Warn(const std::string& message) { ReportRefusal("warning: " + message); }

std::string Shown(const std::string& value) {
    if (value.size() <= longestShown) {
        return Quoted(value);
    }
    // A 100-byte value shows as its first 60 bytes, then "... (100 bytes)".
    return "'" + OneLine(value.substr(0, longestShown)) + "... (" + std::to_string(value.size()) +
           " bytes)'";
}
