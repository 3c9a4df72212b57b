#include "DesktopEntry.h"

#include "CFText.h"
#include "Categories.h"
#include "Refusal.h"

#include "CoreFoundation/CoreFoundation.h"

#include <algorithm>
#include <map>

namespace {

// Chinese scripts, as the menu's locales name them.
const std::map<std::string, std::string> localesByScript = {{"zh-Hans", "zh_CN"},
                                                            {"zh-Hant", "zh_TW"}};

bool isRegion(const std::string& part) {
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return (part.size() == 2 && std::all_of(part.begin(), part.end(), upper)) ||
           (part.size() == 3 && std::all_of(part.begin(), part.end(), digit));
}

bool isUtf8(const std::string& text) {
    return MakeString(text) != nullptr && text.find('\0') == std::string::npos;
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
    for (const auto& [locale, value] : values) {
        addLine(entry, key + "[" + locale + "]", EscapedValue(value));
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
    const CFOwned<CFStringRef> name = MakeString(localization);
    const CFOwned<CFStringRef> canonical(
        CFLocaleCreateCanonicalLanguageIdentifierFromString(kCFAllocatorDefault, name.get()));
    char buffer[64];
    const bool fits =
        CFStringGetCString(canonical.get(), buffer, sizeof buffer, kCFStringEncodingUTF8);
    if (!fits) {
        return {};
    }
    const std::string identifier = buffer;
    for (const auto& [script, locale] : localesByScript) {
        if (identifier == script || identifier.starts_with(script + "-")) {
            return locale;
        }
    }
    // The language, then a region if one follows it; a script the menu's
    // locales cannot name is left out.
    const std::size_t dash = identifier.find('-');
    const std::string language = identifier.substr(0, dash);
    const std::string region =
        dash == std::string::npos
            ? ""
            : identifier.substr(dash + 1, identifier.find('-', dash + 1) - dash - 1);
    return isRegion(region) ? language + "_" + region : language;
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
