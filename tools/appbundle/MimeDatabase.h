// What the system's shared MIME database knows already: its types and the
// file name patterns that give them.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

class MimeDatabase {
public:
    /// The database under the system's data folders (XDG_DATA_DIRS, else
    /// /usr/local/share and /usr/share); a folder without one adds nothing.
    static MimeDatabase OfSystem();

    /// True when the database has the type `mimeType`.
    bool knows(const std::string& mimeType) const;
    /// The type that files named "*.<extension>" get, by the heaviest pattern;
    /// nothing when no pattern gives one.
    std::optional<std::string> typeOfExtension(const std::string& extension) const;

private:
    void readTypes(const std::string& path);
    void readGlobs(const std::string& path);

    std::set<std::string> types;
    // By the extension in lower case: the weight and the type.
    std::map<std::string, std::pair<int, std::string>> extensions;
};
