#include "DesktopEntry.h"

#include "Categories.h"
#include "Refusal.h"

#include "CoreFoundation/CoreFoundation.h"

#include <algorithm>
#include <map>

namespace {

// Localizations named the old Mac way, by the language's English name.
const std::map<std::string, std::string> languagesByName = {
    {"Dutch", "nl"},   {"English", "en"},  {"French", "fr"},  {"German", "de"},
    {"Italian", "it"}, {"Japanese", "ja"}, {"Spanish", "es"},
};
// The scripts of Chinese, as the menu's locales name them.
const std::map<std::string, std::string> localesByScript = {
    {"zh-Hans", "zh_CN"}, {"zh_Hans", "zh_CN"}, {"zh-Hant", "zh_TW"}, {"zh_Hant", "zh_TW"}};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlphanumeric(char c) { return isLetter(c) || (c >= '0' && c <= '9'); }

bool isUtf8(const std::string& text) {
    CFStringRef string =
        CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8);
    if (string != nullptr) {
        CFRelease(string);
    }
    return string != nullptr && text.find('\0') == std::string::npos;
}

// A tab is kept by the entry's escapes and the quotes; line breaks would break
// the manifest's lines.
bool hasControlCharacter(const std::string& text) {
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            return true;
        }
    }
    return false;
}

void addLine(std::string& entry, const std::string& key, const std::string& value) {
    entry += key + "=" + value + "\n";
}

void addLocalized(std::string& entry, const std::string& key,
                  const std::map<std::string, std::string>& values) {
    for (const auto& [localization, value] : values) {
        const std::string locale = EntryLocale(localization);
        if (!locale.empty()) {
            addLine(entry, key + "[" + locale + "]", EscapedValue(value));
        }
    }
}

} // namespace

std::string EscapedValue(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case ' ':
            // Spaces before the value are taken for the separator's.
            escaped += escaped.empty() ? "\\s" : " ";
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
                escaped += c;
            }
        }
    }
    return escaped;
}

std::string QuotedArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        } else if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string EntryLocale(const std::string& localization) {
    if (auto named = languagesByName.find(localization); named != languagesByName.end()) {
        return named->second;
    }
    if (auto script = localesByScript.find(localization); script != localesByScript.end()) {
        return script->second;
    }
    // A language of two or three letters, then perhaps a region.
    std::size_t letters = 0;
    while (letters < localization.size() && isLetter(localization[letters])) {
        ++letters;
    }
    if (letters < 2 || letters > 3) {
        return {};
    }
    std::string locale = localization.substr(0, letters);
    if (letters == localization.size()) {
        return locale;
    }
    const std::string region = localization.substr(letters + 1);
    const char separator = localization[letters];
    if ((separator != '-' && separator != '_') || region.empty() ||
        !std::all_of(region.begin(), region.end(), isAlphanumeric)) {
        return {};
    }
    return locale + "_" + region;
}

std::string DesktopEntryText(const BundleInfo& info, const std::string& iconName,
                             const DesktopTypes& types) {
    const std::string launcher = info.executable.string();
    if (!isUtf8(launcher) || hasControlCharacter(launcher)) {
        Refuse("the path " + Quoted(launcher) + " cannot be written in a desktop entry");
    }
    std::string entry = "[Desktop Entry]\n";
    addLine(entry, "Type", "Application");
    addLine(entry, "Name", EscapedValue(info.name));
    addLocalized(entry, "Name", info.localizedNames);
    if (!info.comment.empty()) {
        addLine(entry, "Comment", EscapedValue(info.comment));
        addLocalized(entry, "Comment", info.localizedComments);
    }
    // GLib looks for Exec's program before it expands the field codes, so a
    // program whose path holds a '%' (written "%%") is never found: env runs it.
    const std::string program = launcher.find('%') == std::string::npos ? "" : "env ";
    // Local documents come as paths, or as file URLs when links come too: the
    // launcher makes those paths again.
    const std::string documents = !info.passesArguments ? "" : types.takesURLs ? " %U" : " %F";
    addLine(entry, "Exec", EscapedValue(program + QuotedArgument(launcher) + documents));
    // Hides the entry once the bundle is gone from where it was registered.
    addLine(entry, "TryExec", EscapedValue(launcher));
    if (!iconName.empty()) {
        addLine(entry, "Icon", EscapedValue(iconName));
    }
    if (info.passesArguments && !types.mimeTypes.empty()) {
        std::string list;
        for (const std::string& mimeType : types.mimeTypes) {
            list += mimeType + ";";
        }
        addLine(entry, "MimeType", list);
    }
    const std::string categories = DesktopCategories(info.category);
    if (!categories.empty()) {
        addLine(entry, "Categories", categories);
    }
    return entry;
}
