/*
 * Maps a bundle's declared types, document types and URL schemes to what a desktop entry and a
 * shared-mime-info package need. Mapper walks declarations first, then document types, then URL
 * types, collecting everything into one DesktopTypes. Document types check what is already
 * packaged so that a MIME type is not packaged twice. Icon pairs gathered on the way are applied
 * only at the end, by keepOwnTypeIcons. Anything that cannot be mapped is dropped with a Warn line
 * and the run goes on. A content type identifier resolves first through the bundle's own
 * declarations, then through a fixed table of common system types.
 */
#include "ContentTypes.h"

#include "TypeNames.h"
#include "Warning.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// The system's own content types that bundles name most, with the names the
// shared MIME database gives them.
const std::map<std::string, std::string> systemTypes = {
    {"public.text", "text/plain"},
    {"public.plain-text", "text/plain"},
    {"public.utf8-plain-text", "text/plain"},
    {"public.utf16-plain-text", "text/plain"},
    {"public.rtf", "application/rtf"},
    {"public.html", "text/html"},
    {"public.xml", "application/xml"},
    {"public.json", "application/json"},
    {"public.yaml", "application/yaml"},
    {"public.comma-separated-values-text", "text/csv"},
    {"public.tab-separated-values-text", "text/tab-separated-values"},
    {"net.daringfireball.markdown", "text/markdown"},
    {"public.css", "text/css"},
    {"com.netscape.javascript-source", "application/javascript"},
    {"public.c-source", "text/x-csrc"},
    {"public.c-header", "text/x-chdr"},
    {"public.c-plus-plus-source", "text/x-c++src"},
    {"public.python-script", "text/x-python"},
    {"public.shell-script", "application/x-shellscript"},
    {"com.adobe.pdf", "application/pdf"},
    {"public.png", "image/png"},
    {"public.jpeg", "image/jpeg"},
    {"com.compuserve.gif", "image/gif"},
    {"public.tiff", "image/tiff"},
    {"com.microsoft.bmp", "image/bmp"},
    {"public.svg-image", "image/svg+xml"},
    {"org.webmproject.webp", "image/webp"},
    {"public.heic", "image/heic"},
    {"public.mp3", "audio/mpeg"},
    {"com.microsoft.waveform-audio", "audio/x-wav"},
    {"public.mpeg-4", "video/mp4"},
    {"com.apple.quicktime-movie", "video/quicktime"},
    {"public.zip-archive", "application/zip"},
    {"org.gnu.gnu-zip-archive", "application/gzip"},
    {"public.tar-archive", "application/x-tar"},
    {"org.idpf.epub-container", "application/epub+zip"},
    {"public.folder", "inode/directory"},
};

// An identifier that is empty, longer than this, or holds any character other than ASCII letters,
// digits, '.' and '-' fails isTypeIdentifier.
constexpr std::size_t longestIdentifier = 127;

bool isTypeIdentifier(const std::string& identifier) {
    const auto allowed = [](char c) { return IsAsciiAlphanumeric(c) || c == '.' || c == '-'; };
    return !identifier.empty() && identifier.size() <= longestIdentifier &&
           std::all_of(identifier.begin(), identifier.end(), allowed);
}

// A name IsMimeType rejects is warned about here and answered with nullopt. A good one is
// lowercased, so that "Image/X-Foo" and "image/x-foo" meet as one in add.
std::optional<std::string> checkedMimeName(const std::string& name, const std::string& where) {
    if (!IsMimeType(name)) {
        Warn(where + ": " + Shown(name) + " is not a MIME type (media/subtype); left out");
        return std::nullopt;
    }
    return AsciiLowercase(name);
}

// The extension is taken by value so that a leading dot can be cut: ".txt" and "txt" both check as
// "txt", and globsOf then makes "*.txt".
std::optional<std::string> checkedExtension(std::string extension, const std::string& where) {
    if (extension.starts_with('.')) {
        extension.erase(0, 1);
    }
    if (!IsFileExtension(extension)) {
        Warn(where + ": the extension " + Shown(extension) +
             " cannot be a file name pattern; left out");
        return std::nullopt;
    }
    return extension;
}

class Mapper {
public:
    Mapper(const BundleTypes& types, const MimeDatabase& system) : types(types), system(system) {}

    // Declarations go first so that addDocumentPackageType finds their MIME types already
    // packaged. Icons are applied last, once every package type exists.
    DesktopTypes map() {
        for (const TypeDeclaration& declaration : types.declarations) {
            addPackageType(declaration);
        }
        for (const DocumentType& document : types.documents) {
            addDocumentType(document);
        }
        for (const URLType& url : types.urlTypes) {
            for (const std::string& scheme : url.schemes) {
                if (!IsUrlScheme(scheme)) {
                    Warn("URL type " + Shown(url.name) + ": " + Shown(scheme) +
                         " is not a URL scheme; left out");
                    continue;
                }
                // A scheme "MyApp" becomes "x-scheme-handler/myapp", listed both as a type the
                // entry opens and as a default. A bad scheme is skipped without losing the URL
                // type's other schemes.
                const std::string handler = "x-scheme-handler/" + AsciiLowercase(scheme);
                add(result.mimeTypes, handler);
                add(result.defaultTypes, handler);
                result.takesURLs = true;
            }
        }
        keepOwnTypeIcons();
        return result;
    }

private:
    // Keeps first-come order and drops duplicates with a linear search on each insert.
    static void add(std::vector<std::string>& list, const std::string& item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) {
            list.push_back(item);
        }
    }

    // The first declaration with exactly this identifier is returned; the comparison is
    // case-sensitive.
    const TypeDeclaration* declarationOf(const std::string& identifier) const {
        for (const TypeDeclaration& declaration : types.declarations) {
            if (declaration.identifier == identifier) {
                return &declaration;
            }
        }
        return nullptr;
    }

    // The MIME name of a declaration: its first usable tag; an exported type
    // without one gets a made name, an imported one the database's name for its
    // extension.
    std::optional<std::string> mimeOfDeclaration(const TypeDeclaration& declaration) const {
        const std::string where = "type " + Shown(declaration.identifier);
        // A tag that fails checkedMimeName is warned about and the next tag is tried, so one bad
        // tag does not lose the type.
        for (const std::string& tag : declaration.mimeTypes) {
            if (auto name = checkedMimeName(tag, where)) {
                return name;
            }
        }
        // For example, an exported "com.example.Doc" with no usable tag becomes
        // "application/x-com.example.doc" through MadeMimeType.
        if (declaration.exported && isTypeIdentifier(declaration.identifier)) {
            return MadeMimeType(declaration.identifier);
        }
        for (const std::string& extension : declaration.extensions) {
            if (auto name = system.typeOfExtension(extension)) {
                return name;
            }
        }
        return std::nullopt;
    }

    // The bundle's own declaration wins over the fixed table, so a bundle that declares
    // "public.png" with its own tag gets that tag. Nullopt leaves it to the caller to warn or to
    // skip.
    std::optional<std::string> mimeOfContentType(const std::string& identifier) const {
        if (const TypeDeclaration* declaration = declarationOf(identifier)) {
            return mimeOfDeclaration(*declaration);
        }
        if (auto known = systemTypes.find(identifier); known != systemTypes.end()) {
            return known->second;
        }
        return std::nullopt;
    }

    void addPackageType(const TypeDeclaration& declaration) {
        const std::string where = "type " + Shown(declaration.identifier);
        if (!isTypeIdentifier(declaration.identifier)) {
            Warn(where + " is not a type identifier (letters, digits, '.', '-'); left out");
            return;
        }
        const std::optional<std::string> mimeType = mimeOfDeclaration(declaration);
        if (!mimeType) {
            Warn(where + " has no MIME type and no extension the system knows; left out");
            return;
        }
        // The system's own types are every application's: a bundle may open
        // them, never say what they are.
        if (system.knows(*mimeType)) {
            return;
        }
        // The comment falls back to the identifier when there is no description. iconFile and
        // parents start empty and are filled below and in keepOwnTypeIcons.
        PackageType type{*mimeType,
                         declaration.description.empty() ? declaration.identifier
                                                         : declaration.description,
                         declaration.localizedDescriptions,
                         {},
                         globsOf(declaration.extensions, *mimeType, where),
                         {}};
        for (const std::string& parent : declaration.conformsTo) {
            // A parent that resolves to the type itself is skipped, and a parent with no MIME name
            // is dropped without a warning.
            if (auto name = mimeOfContentType(parent); name && *name != *mimeType) {
                add(type.parents, *name);
            }
        }
        if (!declaration.iconFile.empty()) {
            // Only recorded here; keepOwnTypeIcons sets it after document types have had first
            // claim.
            declarationIcons.emplace_back(declaration.iconFile, *mimeType);
        }
        result.packageTypes.push_back(std::move(type));
    }

    // An extension that gives files a type of the system's stays the system's.
    std::vector<std::string> globsOf(const std::vector<std::string>& extensions,
                                     const std::string& mimeType, const std::string& where) const {
        std::vector<std::string> globs;
        for (const std::string& extension : extensions) {
            auto checked = checkedExtension(extension, where);
            // An extension the database gives this same MIME type is kept; one it gives another
            // type is warned about and dropped. For example, "png" for application/x-foo is
            // dropped when the database says image/png. A checkedExtension failure has already
            // warned.
            const auto systems = checked ? system.typeOfExtension(*checked) : std::nullopt;
            if (systems && *systems != mimeType) {
                Warn(where + ": files ending in ." + *checked + " are the system's " +
                     Shown(*systems) + "; left out");
            } else if (checked) {
                add(globs, "*." + *checked);
            }
        }
        return globs;
    }

    bool isPackaged(const std::string& mimeType) const {
        return std::any_of(result.packageTypes.begin(), result.packageTypes.end(),
                           [&](const PackageType& type) { return type.mimeType == mimeType; });
    }

    // A MIME type the system does not know, named with extensions (how files
    // of it are found) or an icon.
    void addDocumentPackageType(const DocumentType& document, const std::string& mimeType,
                                const std::string& where) {
        // A type already packaged, by a declaration or an earlier document type, keeps the first
        // entry's comment and globs.
        if (system.knows(mimeType) || isPackaged(mimeType)) {
            return;
        }
        std::vector<std::string> globs = globsOf(document.extensions, mimeType, where);
        // With neither globs nor an icon nothing would tie files to the type, so no package entry
        // is made; the caller still lists the name in mimeTypes.
        if (!globs.empty() || !document.iconFile.empty()) {
            result.packageTypes.push_back(
                {mimeType, document.name.empty() ? mimeType : document.name, {}, {}, globs, {}});
        }
    }

    void addDocumentType(const DocumentType& document) {
        // A document type for which advertised() is false adds nothing and warns about nothing.
        if (!document.advertised()) {
            return;
        }
        const std::string where = "document type " + Shown(document.name);
        std::vector<std::string> names;
        for (const std::string& identifier : document.contentTypes) {
            if (auto name = mimeOfContentType(identifier)) {
                add(names, *name);
            } else {
                Warn(where + ": the content type " + Shown(identifier) +
                     " has no MIME type here; left out");
            }
        }
        // Explicit MIME types come after content types in the lists, and each may also become a
        // package type of its own.
        for (const std::string& mimeType : document.mimeTypes) {
            if (auto name = checkedMimeName(mimeType, where)) {
                add(names, *name);
                addDocumentPackageType(document, *name, where);
            }
        }
        // Extensions count only when nothing else names the type, as on the Mac.
        if (document.contentTypes.empty() && document.mimeTypes.empty()) {
            for (const std::string& extension : document.extensions) {
                auto checked = checkedExtension(extension, where);
                // Extensions used here only take the database's type, never a made one; an
                // extension it does not know is warned about.
                auto name = checked ? system.typeOfExtension(*checked) : std::nullopt;
                if (name) {
                    add(names, *name);
                } else if (checked) {
                    Warn(where + ": the system has no type for files ending in ." + *checked +
                         "; left out");
                }
            }
        }
        // Any other role still lists the types in MimeType= but does not make the entry their
        // default.
        const bool handles =
            document.role == "Editor" || document.role == "Viewer" || document.role.empty();
        for (const std::string& name : names) {
            add(result.mimeTypes, name);
            if (handles) {
                add(result.defaultTypes, name);
            }
            // One pair per name, so one document icon can reach several package types.
            if (!document.iconFile.empty()) {
                documentIcons.emplace_back(document.iconFile, name);
            }
        }
    }

    // An icon shows only a type of the bundle's package, the first named for
    // it, a document type's before a declaration's: the system's own types keep
    // the system's icons.
    void keepOwnTypeIcons() {
        // Document icons are looked at first, and a type keeps the first icon it gets, so a
        // document type's icon beats a declaration's for the same MIME type. Pairs for types with
        // no package entry change nothing.
        for (const auto* icons : {&documentIcons, &declarationIcons}) {
            for (const auto& [iconFile, mimeType] : *icons) {
                for (PackageType& type : result.packageTypes) {
                    if (type.mimeType == mimeType && type.iconFile.empty()) {
                        type.iconFile = iconFile;
                    }
                }
            }
        }
    }

    // References: the BundleTypes and MimeDatabase must outlive the Mapper, which MapBundleTypes
    // keeps by using it within one expression.
    const BundleTypes& types;
    const MimeDatabase& system;
    DesktopTypes result;
    // Icon files, each with a MIME type it was named for.
    std::vector<std::pair<std::string, std::string>> documentIcons;
    std::vector<std::pair<std::string, std::string>> declarationIcons;
};

} // namespace

// A fresh Mapper on each call, so neither result nor the icon lists carry over between bundles.
DesktopTypes MapBundleTypes(const BundleTypes& types, const MimeDatabase& system) {
    return Mapper(types, system).map();
}

std::string MadeMimeType(const std::string& identifier) {
    return "application/x-" + AsciiLowercase(identifier);
}
