/*
 * Tells a binary list from XML by its leading "bplist" magic and sends each to its own check: XML
 * is checked for nesting alone, binary lists also for node count.
 */
#include "PlistShape.h"

namespace platform {

namespace {
constexpr std::string_view binaryPlistMagic = "bplist";
}

bool IsBinaryPlist(std::string_view plist) { return plist.starts_with(binaryPlistMagic); }

bool IsPlistWithinLimits(std::string_view plist) {
    return IsBinaryPlist(plist) ? IsBinaryPlistWithinLimits(plist, maxPlistNesting, maxPlistNodes)
                                : IsXmlPlistWithinLimits(plist, maxPlistNesting);
}

} // namespace platform
