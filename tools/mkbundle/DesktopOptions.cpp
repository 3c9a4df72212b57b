/*
 * Validates and applies a bundle's desktop presentation options. CheckDesktopOptions refuses bad
 * input before anything is written. DesktopInfoPlistEntries then yields Info.plist pairs for the
 * options that are set. WriteDesktopResources copies the icon and writes one strings file per
 * localized name, using StringsFileText to escape each key and value.
 */
#include "DesktopOptions.h"

#include "BundlePlan.h"
#include "Quoted.h"
#include "TypeNames.h"
#include "WholeFile.h"

#include "AppInterface/BundleConventions.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view categoryPrefix = kApplicationCategoryPrefix;

// Accepts only a nonempty run of ASCII letters, digits, '-' and '_', such as en or pt_BR, so the
// language can name a folder without separators or dots.
bool isLanguage(const std::string& language) {
    return !language.empty() && std::all_of(language.begin(), language.end(), [](char c) {
        return IsAsciiAlphanumeric(c) || c == '-' || c == '_';
    });
}

// Splits at the first '=', so "de=Mein=Name" gives de and Mein=Name. Without an '=' both halves
// are empty, which CheckDesktopOptions then refuses.
std::pair<std::string, std::string> splitLocalizedName(const std::string& given) {
    const std::size_t equals = given.find('=');
    if (equals == std::string::npos) {
        return {};
    }
    return {given.substr(0, equals), given.substr(equals + 1)};
}

// Wraps text in double quotes and escapes quotes and backslashes with a backslash and newlines as
// \n, so a"b becomes "a\"b".
std::string quotedString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

} // namespace

void CheckDesktopOptions(const DesktopOptions& options) {
    std::error_code error;
    if (!options.icon.empty() && !fs::is_regular_file(options.icon, error)) {
        RefuseBundle("icon " + Quoted(options.icon.string()) + " is not a file");
    }
    for (const std::string& given : options.localizedNames) {
        const auto [language, name] = splitLocalizedName(given);
        if (!isLanguage(language) || name.empty()) {
            RefuseBundle("localized name " + Quoted(given) + " is not LANG=NAME");
        }
    }
    // The category must start with the prefix and go on past it, so the prefix alone is refused.
    // The message needs kApplicationCategoryPrefix to be a string literal that joins the ones next
    // to it.
    if (!options.category.empty() && (!options.category.starts_with(categoryPrefix) ||
                                      options.category.size() == categoryPrefix.size())) {
        RefuseBundle("category '" + options.category +
                     "' is not " kApplicationCategoryPrefix "NAME");
    }
}

std::vector<std::pair<std::string, std::string>>
DesktopInfoPlistEntries(const DesktopOptions& options) {
    std::vector<std::pair<std::string, std::string>> entries;
    if (!options.displayName.empty()) {
        entries.emplace_back(kInfoDisplayNameKey, options.displayName);
    }
    if (!options.icon.empty()) {
        // Only the file name goes into the plist, matching the copy that WriteDesktopResources
        // places directly in the resources folder.
        entries.emplace_back(kInfoIconFileKey, options.icon.filename().string());
    }
    if (!options.category.empty()) {
        entries.emplace_back(kInfoCategoryKey, options.category);
    }
    return entries;
}

std::string StringsFileText(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text = "/* Written by mkbundle. */\n";
    for (const auto& [key, value] : entries) {
        text += quotedString(key) + " = " + quotedString(value) + ";\n";
    }
    return text;
}

void WriteDesktopResources(const DesktopOptions& options, const fs::path& resources) {
    if (!options.icon.empty()) {
        // copy_file with default options throws when a file of that name is already there.
        fs::copy_file(options.icon, resources / options.icon.filename());
    }
    for (const std::string& given : options.localizedNames) {
        const auto [language, name] = splitLocalizedName(given);
        const fs::path folder =
            resources / (language + std::string(BundleLayout::localizationExtension));
        fs::create_directories(folder);
        WriteWholeFile(folder /
                           (kInfoPlistStringsTable + std::string(BundleLayout::stringsExtension)),
                       StringsFileText({{kInfoDisplayNameKey, name}}));
    }
}
