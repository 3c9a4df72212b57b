#include "DesktopEntry.h"

#include "CFText.h"
#include "Categories.h"
#include "Manifest.h"
#include "Refusal.h"
#include "TypeNames.h"
#include "Warning.h"

#include "CoreFoundation/CoreFoundation.h"

#include <algorithm>
#include <map>

namespace fs = std::filesystem;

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

// Whether `path` can stand as Exec's program unquoted and be read alike by
// every launcher: it holds nothing the entry's quoting reserves, no '%' of the
// field codes, no '=' (which the program may not hold), and nothing a shell
// splits or expands, as launchers that read Exec word by word and take no
// quotes (xdg-open on a desktop it does not know) run it through one.
bool isPlainProgramPath(const std::string& path) {
    constexpr std::string_view punctuation = "/._-+,:@";
    return std::all_of(path.begin(), path.end(), [&](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || IsAsciiAlphanumeric(c) ||
               punctuation.find(c) != std::string_view::npos;
    });
}

void refuseUnwritable(const std::string& path) {
    if (!isUtf8(path) || hasControlCharacter(path)) {
        Refuse("the path " + Quoted(path) + " cannot be written in a desktop entry");
    }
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

std::string DesktopEntryText(const BundleInfo& info, const fs::path& program,
                             const std::string& iconName, const DesktopTypes& types) {
    const std::string launcher = info.executable.string();
    refuseUnwritable(launcher);
    refuseUnwritable(program.string());
    std::string entry = "[Desktop Entry]\n";
    addLine(entry, "Type", "Application");
    addLine(entry, "Name", EscapedValue(info.name));
    addLocalized(entry, "Name", info.localizedNames);
    if (!info.comment.empty()) {
        addLine(entry, "Comment", EscapedValue(info.comment));
        addLocalized(entry, "Comment", info.localizedComments);
    }
    const std::string path = program.string();
    std::string exec = isPlainProgramPath(path) ? path : QuotedArgument(path);
    // GLib looks for Exec's program before it expands the field codes, so a
    // program whose path holds a '%' (written "%%") is never found: env runs it.
    if (path.find('%') != std::string::npos) {
        exec = "env " + exec;
    }
    // Local documents come as paths, or as file URLs when links come too: the
    // launcher makes those paths again.
    const std::string documents = !info.passesArguments ? "" : types.takesURLs ? " %U" : " %F";
    addLine(entry, "Exec", EscapedValue(exec + documents));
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

void AddDesktopEntry(std::vector<DataFile>& files, const BundleInfo& info, const fs::path& data,
                     const std::string& identifier, const std::string& iconName,
                     const DesktopTypes& types) {
    fs::path program = info.executable;
    const fs::path link = LauncherLinkPath(identifier);
    if (!isPlainProgramPath(program.string())) {
        if (isPlainProgramPath((data / link).string())) {
            files.push_back({link, {}, info.executable});
            program = data / link;
        } else {
            Warn("neither " + Shown(info.bundle.string()) + " nor the data folder " +
                 Shown(data.string()) +
                 " has a path that desktop entries can hold unquoted: xdg-open on a desktop it "
                 "does not know cannot open documents with the bundle");
        }
    }
    files.push_back({EntryPath(identifier), DesktopEntryText(info, program, iconName, types)});
}
