/*
 * Edits the Default Applications section of mimeapps.list to make an entry the default for MIME
 * types, and to put back what it replaced. MimeAppsList reads the file as lines, through any
 * links, finds and sets keys within that one section, and writes the file back whole.
 * SetDefaultApplications and RestoreDefaultApplications pass a DefaultsRecord between calls. It
 * holds each replaced value, whether the section was added, and how many levels were made, so that
 * a later restore can undo them. Lines outside the section are written back unchanged.
 */
#include "DefaultApplications.h"

#include "DataFolder.h"
#include "Refusal.h"

#include "AppInterface/BoundedFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view fileName = "mimeapps.list";
constexpr std::string_view section = "[Default Applications]";
// A file that ReadBoundedFile cannot read within this bound makes the constructor refuse.
constexpr std::size_t largestList = std::size_t{1} << 20;

// True when the entry is the whole value or its first item. For entry "a.desktop", the values
// "a.desktop" and "a.desktop;b.desktop;" count, and "b.desktop;a.desktop;" does not.
bool namesFirst(const std::optional<std::string>& value, const std::string& entry) {
    return value && (*value == entry || value->starts_with(entry + ";"));
}

// The file that `path` names, through its links: a list kept as a link (as
// dotfile managers keep it) is edited where it lies and stays a link.
fs::path linkTarget(fs::path path) {
    std::error_code error;
    // At most 40 hops, so a loop of links ends. A relative target is resolved from the folder of
    // the link that names it.
    for (int hop = 0; hop < 40 && fs::is_symlink(path, error); ++hop) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

class MimeAppsList {
public:
    explicit MimeAppsList(const fs::path& path) : path(linkTarget(path)) {
        // A missing file leaves the list empty and existed false, so write counts the file as
        // made.
        if (!IsThere(this->path)) {
            return;
        }
        const std::optional<BoundedBytes> file = ReadBoundedFile(this->path.c_str(), largestList);
        if (!file) {
            Refuse("cannot read " + Quoted(path.string()));
        }
        struct stat status {};
        // The file's permission bits are kept for the rewrite; when stat fails, the 0644 default
        // stays.
        if (stat(this->path.c_str(), &status) == 0) {
            mode = status.st_mode & 07777;
        }
        existed = true;
        const std::string text(file->view());
        std::istringstream stream{text};
        std::string line;
        while (std::getline(stream, line)) {
            lines.push_back(line);
        }
        // getline drops line ends, so whether the last line had one is remembered for write to
        // repeat.
        endsLine = text.empty() || text.ends_with('\n');
    }

    std::optional<std::string> value(const std::string& mimeType) const {
        const auto line = find(mimeType);
        if (!line) {
            return std::nullopt;
        }
        // Everything after "type=" is the value; find has already matched that prefix.
        return lines[*line].substr(mimeType.size() + 1);
    }

    // A value replaces the line, nullopt deletes it, and a new key goes after the section's last
    // key line; sectionEnd(true) adds the section at the end if it is missing.
    void set(const std::string& mimeType, const std::optional<std::string>& value) {
        const auto line = find(mimeType);
        if (line && value) {
            lines[*line] = mimeType + "=" + *value;
        } else if (line) {
            lines.erase(lines.begin() + static_cast<long>(*line));
        } else if (value) {
            lines.insert(lines.begin() + static_cast<long>(sectionEnd(true)),
                         mimeType + "=" + *value);
        }
    }

    bool addedSection() const { return sectionAdded; }

    // The types whose default is `entry`, first of its line.
    std::vector<std::string> typesOf(const std::string& entry) const {
        std::vector<std::string> types;
        const std::optional<std::size_t> start = sectionStart();
        // Without the section the loop starts past the end and finds nothing; it stops at the next
        // header.
        for (std::size_t i = start ? *start + 1 : lines.size();
             i < lines.size() && !isSectionHeader(i); ++i) {
            const std::size_t equals = lines[i].find('=');
            if (equals != std::string::npos && namesFirst(lines[i].substr(equals + 1), entry)) {
                types.push_back(lines[i].substr(0, equals));
            }
        }
        return types;
    }

    // Writes the list; with `dropSection`, the section goes when empty, and
    // the file and `removeLevels` less one folders above it go when nothing
    // is left. Answers how many of file and folders it made.
    unsigned write(bool dropSection, unsigned removeLevels) {
        if (dropSection) {
            dropEmptySection();
        }
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        // A last line without its line end keeps it so.
        if (!endsLine && !text.empty()) {
            text.pop_back();
        }
        // When removeLevels is nonzero, a list of only whitespace is removed instead of written,
        // along with removeLevels - 1 empty folders above it. For example, 2 removes the file and
        // then its folder if that is empty.
        if (removeLevels > 0 && text.find_first_not_of(" \t\n") == std::string::npos) {
            RemoveFile(path.parent_path(), path.filename());
            RemoveEmptyLevels(path.parent_path(), removeLevels - 1);
            return 0;
        }
        // Folders are made from the file system root. A new file answers them plus one: two when
        // only the config folder was missing. That count can feed removeLevels later.
        const auto made = static_cast<unsigned>(
            MakeFolders(path.root_path(), path.parent_path().relative_path()).size());
        WriteWhole(path, text, mode);
        return existed ? 0 : made + 1;
    }

private:
    bool isSectionHeader(std::size_t line) const { return lines[line].starts_with('['); }

    std::optional<std::size_t> sectionStart() const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == section) {
                return i;
            }
        }
        return std::nullopt;
    }

    // The line after the section's last key line (before blank lines that part
    // it from the next); the section is added at the end when `make` is true.
    std::size_t sectionEnd(bool make) {
        std::optional<std::size_t> start = sectionStart();
        if (!start) {
            if (!make) {
                return lines.size();
            }
            lines.emplace_back(section);
            sectionAdded = true;
            return lines.size();
        }
        std::size_t end = *start + 1;
        // Blank lines move the end only when a key line follows them before the next header, so a
        // new key lands before trailing blank lines.
        for (std::size_t i = end; i < lines.size() && !isSectionHeader(i); ++i) {
            if (!lines[i].empty()) {
                end = i + 1;
            }
        }
        return end;
    }

    std::optional<std::size_t> find(const std::string& mimeType) const {
        const std::optional<std::size_t> start = sectionStart();
        if (!start) {
            return std::nullopt;
        }
        for (std::size_t i = *start + 1; i < lines.size() && !isSectionHeader(i); ++i) {
            if (lines[i].starts_with(mimeType + "=")) {
                return i;
            }
        }
        return std::nullopt;
    }

    void dropEmptySection() {
        const std::optional<std::size_t> start = sectionStart();
        if (!start) {
            return;
        }
        std::size_t end = *start + 1;
        while (end < lines.size() && !isSectionHeader(end)) {
            if (!lines[end].empty()) {
                return;
            }
            ++end;
        }
        // Removes the header and its blank lines up to the next header or the end.
        lines.erase(lines.begin() + static_cast<long>(*start),
                    lines.begin() + static_cast<long>(end));
    }

    fs::path path;
    std::vector<std::string> lines;
    bool endsLine = true;
    bool existed = false;
    bool sectionAdded = false;
    mode_t mode = 0644;
};

const ReplacedDefault* recordOf(const std::vector<ReplacedDefault>& records,
                                const std::string& mimeType) {
    const auto found = std::find_if(records.begin(), records.end(), [&](const ReplacedDefault& r) {
        return r.mimeType == mimeType;
    });
    return found != records.end() ? &*found : nullptr;
}

void restore(MimeAppsList& list, const ReplacedDefault& replaced, const std::string& entry) {
    if (namesFirst(list.value(replaced.mimeType), entry)) {
        list.set(replaced.mimeType, replaced.value);
    }
}

} // namespace

fs::path DefaultApplicationsFile(bool system) { return ConfigFolder(system) / fileName; }

DefaultsRecord SetDefaultApplications(const fs::path& file,
                                      const std::vector<std::string>& mimeTypes,
                                      const std::string& entry, const DefaultsRecord& earlier) {
    // Nothing to set and nothing to undo: the file is neither read nor written.
    if (mimeTypes.empty() && earlier.replaced.empty()) {
        return {};
    }
    MimeAppsList list(file);
    // Whether the section was added and how many levels were made carry over from the earlier
    // record.
    DefaultsRecord record{{}, earlier.madeSection, earlier.madeLevels};
    for (const std::string& mimeType : mimeTypes) {
        const ReplacedDefault* found = recordOf(earlier.replaced, mimeType);
        const std::optional<std::string> current = list.value(mimeType);
        // When the earlier record had this type and the entry is still first, the current value is
        // the entry's own, so the value it replaced before is kept. Otherwise the current value,
        // or its absence, is what this call replaces.
        const bool stillOurs = found != nullptr && namesFirst(current, entry);
        record.replaced.push_back({mimeType, stillOurs ? found->value : current});
        list.set(mimeType, entry + ";");
    }
    // A type dropped since the earlier call is put back, but only where the entry is still first,
    // so a choice made since then stays.
    for (const ReplacedDefault& replaced : earlier.replaced) {
        if (recordOf(record.replaced, replaced.mimeType) == nullptr) {
            restore(list, replaced, entry);
        }
    }
    // With nothing replaced any more, the carried-over counts let write drop a section or file and
    // folders this tool made; an empty record is returned.
    if (record.replaced.empty()) {
        list.write(record.madeSection, record.madeLevels);
        return {};
    }
    record.madeSection = record.madeSection || list.addedSection();
    // Only a newly made file gives a nonzero count; otherwise the earlier count is kept.
    const unsigned made = list.write(false, 0);
    record.madeLevels = made > 0 ? made : record.madeLevels;
    return record;
}

void RestoreDefaultApplications(const fs::path& file, const DefaultsRecord& record,
                                const std::string& entry) {
    if (record.replaced.empty()) {
        return;
    }
    MimeAppsList list(file);
    for (const ReplacedDefault& replaced : record.replaced) {
        restore(list, replaced, entry);
    }
    // Drops the section only if this tool added it, and the file and folders only up to the
    // recorded levels.
    list.write(record.madeSection, record.madeLevels);
}

// Only reads the file; nothing is written.
std::vector<std::string> DefaultTypesOf(const fs::path& file, const std::string& entry) {
    return MimeAppsList(file).typesOf(entry);
}
