/*
 * Gathers the types and the plain extension patterns of the shared MIME database from each data
 * folder, so that callers can ask whether a type exists and which type an extension gets. OfSystem
 * reads every folder's types and globs2 files into one set and one map; a file that cannot be
 * opened adds nothing.
 */
#include "MimeDatabase.h"

#include "TypeNames.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string dataDirectories() {
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An unset or empty variable falls back to the two usual folders.
    return dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
}

} // namespace

MimeDatabase MimeDatabase::OfSystem() {
    MimeDatabase database;
    std::istringstream folders(dataDirectories());
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty()) {
            database.readTypes(folder + "/mime/types");
            database.readGlobs(folder + "/mime/globs2");
        }
    }
    return database;
}

bool MimeDatabase::knows(const std::string& mimeType) const { return types.contains(mimeType); }

std::optional<std::string> MimeDatabase::typeOfExtension(const std::string& extension) const {
    const auto found = extensions.find(AsciiLowercase(extension));
    if (found == extensions.end()) {
        return std::nullopt;
    }
    return found->second.second;
}

void MimeDatabase::readTypes(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty()) {
            types.insert(line);
        }
    }
}

// Lines of "weight:type:pattern[:flags]"; only the plain "*.ext" patterns
// name an extension.
void MimeDatabase::readGlobs(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string weight, type, pattern;
        if (!std::getline(fields, weight, ':') || !std::getline(fields, type, ':') ||
            !std::getline(fields, pattern, ':') || !pattern.starts_with("*.") ||
            pattern.find_first_of("*?[", 2) != std::string::npos) {
            continue;
        }
        const int value = std::atoi(weight.c_str());
        auto& known = extensions[AsciiLowercase(pattern.substr(2))];
        // A new map entry has an empty type, so the first pattern seen for an extension is taken
        // whatever its weight; later ones replace it only when strictly heavier, so on a tie the
        // earlier folder or line wins.
        if (known.second.empty() || value > known.first) {
            known = {value, type};
        }
    }
}
