/*
 * Builds the shared-mime-info XML that declares a bundle's own types and reads icon names back out
 * of it. MimePackageText writes one mime-type element for each type, with its comment, one
 * localized comment per locale, its parent types, an icon named by MimeTypeIconName and its globs,
 * passing all text through XmlEscaped. MimePackageIconNames scans text in that same layout for the
 * icon elements it wrote.
 */
#include "MimePackage.h"

#include "DesktopEntry.h"

#include <set>

namespace {

constexpr std::string_view packagesFolder = "mime/packages";

std::string attribute(const std::string& name, const std::string& value) {
    // The value is escaped, so a quote inside it cannot end the attribute early.
    return name + "=\"" + XmlEscaped(value) + "\"";
}

} // namespace

std::filesystem::path MimePackagePath(const std::string& identifier) {
    return std::filesystem::path(packagesFolder) / (identifier + ".xml");
}

std::string MimePackageText(const std::vector<PackageType>& types) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const PackageType& type : types) {
        xml += "  <mime-type " + attribute("type", type.mimeType) + ">\n";
        xml += "    <comment>" + XmlEscaped(type.comment) + "</comment>\n";
        // One comment a language: de.lproj and German.lproj both name German.
        std::set<std::string> locales;
        for (const auto& [localization, comment] : type.localizedComments) {
            const std::string locale = EntryLocale(localization);
            // Localizations whose locale comes out empty are left out, and the first comment for a
            // locale wins.
            if (!locale.empty() && locales.insert(locale).second) {
                xml += "    <comment " + attribute("xml:lang", locale) + ">" + XmlEscaped(comment) +
                       "</comment>\n";
            }
        }
        for (const std::string& parent : type.parents) {
            xml += "    <sub-class-of " + attribute("type", parent) + "/>\n";
        }
        if (!type.iconFile.empty()) {
            xml += "    <icon " + attribute("name", MimeTypeIconName(type.mimeType)) + "/>\n";
        }
        for (const std::string& glob : type.globs) {
            xml += "    <glob " + attribute("pattern", glob) + "/>\n";
        }
        xml += "  </mime-type>\n";
    }
    return xml + "</mime-info>\n";
}

std::vector<std::string> MimePackageIconNames(std::string_view xml) {
    // Icon names are made of MIME types, which hold nothing XML escapes.
    constexpr std::string_view start = "<icon name=\"";
    std::vector<std::string> names;
    // After each match the search resumes past the name's opening quote; a name with no closing
    // quote ends the scan.
    for (std::size_t at = xml.find(start); at != std::string_view::npos; at = xml.find(start, at)) {
        at += start.size();
        const std::size_t end = xml.find('"', at);
        if (end == std::string_view::npos) {
            break;
        }
        names.emplace_back(xml.substr(at, end - at));
    }
    return names;
}

std::string MimeTypeIconName(const std::string& mimeType) {
    std::string name = mimeType;
    for (char& c : name) {
        // Only slashes change: "application/x-foo" gives "application-x-foo".
        if (c == '/') {
            c = '-';
        }
    }
    return name;
}

std::string XmlEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            // XML holds no control character but tab and line breaks; a line
            // break in a one-line text becomes a space.
            if (c == '\n' || c == '\r' || c == '\t') {
                escaped += ' ';
            } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
                escaped += c;
            }
        }
    }
    return escaped;
}
