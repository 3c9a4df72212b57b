/*
 * Writes and reads the manifest that register leaves in the applications folder. ManifestText
 * turns a Manifest into tagged lines, one item each, between a header comment and an end line, and
 * ReadManifest parses those lines back, refusing any line it does not write. The path helpers put
 * the manifest, the desktop entry and the launcher link side by side under one identifier, and
 * IdentifierOfManifest undoes ManifestPath's naming so that RegisteredIdentifiers can list every
 * manifest present. File and folder lines are checked on reading to stay inside the data folder.
 */
#include "Manifest.h"

#include "DataFolder.h"
#include "Refusal.h"

#include "AppInterface/BoundedFile.h"

#include <algorithm>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view manifestExtension = ".appbundle";
constexpr std::string_view entryExtension = ".desktop";
constexpr std::string_view launcherLinkExtension = ".launcher";
// The size limit handed to ReadBoundedFile for a manifest, 1 MiB.
constexpr std::size_t largestManifest = std::size_t{1} << 20;
// A manifest with this header ends with the end line, so that one cut short
// anywhere is told from a whole one (an earlier release's header lacks the
// end, and its manifests have no end line).
constexpr std::string_view header = "# Written by appbundle register; appbundle unregister "
                                    "removes what it lists, up to its end line.";
constexpr std::string_view endLine = "end";
constexpr std::string_view bundleTag = "bundle ";
constexpr std::string_view nameTag = "name ";
constexpr std::string_view fileTag = "file ";
constexpr std::string_view folderTag = "folder ";
// "default TYPE=VALUE", or "default TYPE" when the type had no line.
constexpr std::string_view defaultTag = "default ";
constexpr std::string_view watcherLine = "registered-by watcher";
constexpr std::string_view madeLevelsTag = "made-data-folder-levels ";
constexpr std::string_view defaultsSectionLine = "made-defaults-section";
constexpr std::string_view defaultsLevelsTag = "made-defaults-file-levels ";

// A hand-edited or damaged manifest must never make unregister remove
// anything outside the data folder.
bool isInside(const fs::path& relative) {
    // An empty path, as from a "file " line with nothing after the tag, counts as outside too.
    if (relative.empty() || relative.is_absolute()) {
        return false;
    }
    for (const fs::path& part : relative) {
        // A "." part is refused as well as "..", so each listed path names an item below the data
        // folder with no dot segments.
        if (part == ".." || part == ".") {
            return false;
        }
    }
    return true;
}

} // namespace

fs::path ManifestPath(const std::string& identifier) {
    return applicationsFolder / (identifier + std::string(manifestExtension));
}

fs::path EntryPath(const std::string& identifier) {
    return applicationsFolder / (identifier + std::string(entryExtension));
}

fs::path LauncherLinkPath(const std::string& identifier) {
    return applicationsFolder / (identifier + std::string(launcherLinkExtension));
}

std::string IdentifierOfManifest(const std::string& fileName) {
    // The name must be longer than the extension: ".appbundle" alone has no identifier, while
    // "com.foo.appbundle" gives "com.foo".
    if (fileName.size() <= manifestExtension.size() || !fileName.ends_with(manifestExtension)) {
        return {};
    }
    return fileName.substr(0, fileName.size() - manifestExtension.size());
}

std::string ManifestText(const Manifest& manifest) {
    // The lines come in a fixed order, but ReadManifest takes them in any order; only the end line
    // must come last.
    std::string text = std::string(header) + "\n";
    text += std::string(bundleTag) + manifest.bundle.string() + "\n";
    if (!manifest.name.empty()) {
        text += std::string(nameTag) + OneLine(manifest.name) + "\n";
    }
    for (const fs::path& file : manifest.files) {
        text += std::string(fileTag) + file.string() + "\n";
    }
    for (const fs::path& folder : manifest.folders) {
        text += std::string(folderTag) + folder.string() + "\n";
    }
    for (const ReplacedDefault& replaced : manifest.defaults.replaced) {
        // A replaced default that had no earlier value is written without "=", and ReadManifest
        // reads that back as no value: "default text/plain=old.desktop" as against "default
        // text/plain".
        text += std::string(defaultTag) + replaced.mimeType +
                (replaced.value ? "=" + *replaced.value : "") + "\n";
    }
    if (manifest.defaults.madeSection) {
        text += std::string(defaultsSectionLine) + "\n";
    }
    // Zero counts write no line, and levels() refuses a 0 on reading, so writing and reading
    // agree.
    if (manifest.defaults.madeLevels > 0) {
        text +=
            std::string(defaultsLevelsTag) + std::to_string(manifest.defaults.madeLevels) + "\n";
    }
    if (manifest.byWatcher) {
        text += std::string(watcherLine) + "\n";
    }
    if (manifest.madeDataLevels > 0) {
        text += std::string(madeLevelsTag) + std::to_string(manifest.madeDataLevels) + "\n";
    }
    return text + std::string(endLine) + "\n";
}

std::vector<std::string> RegisteredIdentifiers(const fs::path& data) {
    std::vector<std::string> identifiers;
    std::error_code error;
    // With the error_code overload, a missing or unreadable applications folder gives an empty
    // iteration instead of throwing, so the result is then empty.
    for (const auto& item : fs::directory_iterator(data / applicationsFolder, error)) {
        std::string identifier = IdentifierOfManifest(item.path().filename().string());
        if (!identifier.empty()) {
            identifiers.push_back(std::move(identifier));
        }
    }
    // Sorted so that the list does not depend on the order in which the directory is read.
    std::sort(identifiers.begin(), identifiers.end());
    return identifiers;
}

std::optional<Manifest> ReadManifest(const fs::path& path) {
    // No file at all is not damage: it answers nothing, as when the identifier is not registered.
    if (!IsThere(path)) {
        return std::nullopt;
    }
    const auto damaged = [&](const std::string& why) {
        Refuse("the manifest " + Quoted(path.string()) + " is damaged (" + why + ")");
    };
    const std::optional<BoundedBytes> file = ReadBoundedFile(path.c_str(), largestManifest);
    if (!file) {
        damaged("not a file appbundle can read");
    }
    // A count of folders made, one digit: no data folder lies deeper.
    const auto levels = [&](const std::string& count) {
        // Exactly one digit from 1 to 9: "3" gives 3, while "0", "10" or an empty count are
        // refused.
        if (count.size() != 1 || count[0] < '1' || count[0] > '9') {
            damaged("a line appbundle does not write");
        }
        return static_cast<unsigned>(count[0] - '0');
    };
    const std::string text(file->view());
    // A last line without its line break means the file was cut short; an empty text passes here
    // and is refused below for having no bundle line.
    if (!text.empty() && !text.ends_with('\n')) {
        damaged("cut short");
    }
    Manifest manifest;
    std::istringstream lines{text};
    std::string line;
    bool ended = false;
    while (std::getline(lines, line)) {
        // Anything after the end line, even a blank line or a comment, is damage.
        if (ended) {
            damaged("a line after its end");
        } else if (line == endLine) {
            ended = true;
        } else if (line == watcherLine) {
            manifest.byWatcher = true;
        } else if (line.starts_with(bundleTag)) {
            // A repeated bundle or name line overwrites the earlier one.
            manifest.bundle = line.substr(bundleTag.size());
        } else if (line.starts_with(nameTag)) {
            manifest.name = line.substr(nameTag.size());
        } else if (line.starts_with(fileTag) || line.starts_with(folderTag)) {
            const bool isFile = line.starts_with(fileTag);
            const fs::path relative = line.substr(isFile ? fileTag.size() : folderTag.size());
            if (!isInside(relative)) {
                damaged("a path outside the data folder");
            }
            (isFile ? manifest.files : manifest.folders).push_back(relative);
        } else if (line.starts_with(defaultTag)) {
            const std::string record = line.substr(defaultTag.size());
            // The value starts after the first "="; with none, the type is recorded with no value.
            const std::size_t equals = record.find('=');
            manifest.defaults.replaced.push_back(
                {record.substr(0, equals), equals == std::string::npos
                                               ? std::nullopt
                                               : std::optional(record.substr(equals + 1))});
        } else if (line == defaultsSectionLine) {
            manifest.defaults.madeSection = true;
        } else if (line.starts_with(madeLevelsTag)) {
            manifest.madeDataLevels = levels(line.substr(madeLevelsTag.size()));
        } else if (line.starts_with(defaultsLevelsTag)) {
            manifest.defaults.madeLevels = levels(line.substr(defaultsLevelsTag.size()));
        } else if (!line.empty() && line[0] != '#') {
            damaged("a line appbundle does not write");
        }
    }
    // Only a manifest that starts with the current header must have the end line; one without that
    // header is accepted without it.
    if (text.starts_with(std::string(header) + "\n") && !ended) {
        damaged("cut short");
    }
    if (manifest.bundle.empty()) {
        damaged(text.empty() ? "empty" : "no bundle line");
    }
    return manifest;
}
