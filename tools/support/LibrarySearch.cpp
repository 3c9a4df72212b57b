#include "LibrarySearch.h"

#include "Command.h"

#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Where every glibc system keeps the cache tool; PATH may not hold /sbin.
constexpr const char* cacheTool = "/sbin/ldconfig";

// The loader's built-in folders: the multiarch ones of this machine's layout
// ("x86_64-linux-gnu" on Debian), then the classic ones.
std::vector<fs::path> defaultFolders() {
    std::vector<fs::path> folders;
    const std::string architecture = APPINTERFACE_LIBRARY_ARCHITECTURE;
    if (!architecture.empty()) {
        folders = {fs::path("/lib") / architecture, fs::path("/usr/lib") / architecture};
    }
    folders.insert(folders.end(), {"/lib64", "/usr/lib64", "/lib", "/usr/lib"});
    return folders;
}

// Lines of `ldconfig -p` read "\tlibz.so.1 (libc6,x86-64) => /lib/x86_64-linux-gnu/libz.so.1".
std::map<std::string, std::vector<fs::path>> readCache() {
    std::map<std::string, std::vector<fs::path>> cache;
    std::istringstream lines(RunCommand(cacheTool, {"-p"}).output);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        std::size_t flags = line.find(" (");
        std::size_t arrow = line.find(") => ");
        // Copies built for a newer processor (hwcap) are the loader's choice on
        // the machine that runs them; the plain copy is the one to carry.
        if (start == std::string::npos || flags == std::string::npos ||
            arrow == std::string::npos || line.find("hwcap", flags) < arrow) {
            continue;
        }
        cache[line.substr(start, flags - start)].emplace_back(line.substr(arrow + 5));
    }
    return cache;
}

// One pass, so that a replacement holding the token itself (a folder whose real
// name has "$ORIGIN" in it) is never expanded again.
std::string expandOrigin(const std::string& entry, const std::string& origin) {
    std::string expanded;
    for (std::size_t at = 0; at < entry.size();) {
        bool replaced = false;
        for (std::string_view token : {"${ORIGIN}", "$ORIGIN"}) {
            if (std::string_view(entry).substr(at).starts_with(token)) {
                expanded += origin;
                at += token.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            expanded += entry[at++];
        }
    }
    return expanded;
}

} // namespace

std::vector<fs::path> PathFolders(const std::string& list, const fs::path& origin) {
    std::vector<fs::path> result;
    std::istringstream entries(list);
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        // Judged before expanding: the origin's own name may hold a '$'.
        const bool machineToken = expandOrigin(entry, "").find('$') != std::string::npos;
        if (!entry.empty() && !machineToken) {
            result.emplace_back(expandOrigin(entry, origin.string()));
        }
    }
    return result;
}

SearchFolders FoldersFor(const ElfFile& file, const fs::path& origin,
                         const std::vector<fs::path>& loaderPath) {
    SearchFolders folders;
    if (file.runPath.empty()) {
        folders.inherited = PathFolders(file.rPath, origin);
    }
    folders.inherited.insert(folders.inherited.end(), loaderPath.begin(), loaderPath.end());
    folders.own = file.runPath.empty() ? folders.inherited : PathFolders(file.runPath, origin);
    return folders;
}

std::optional<FoundLibrary> LoadableLibrary(const fs::path& path, const ElfFile& needer) {
    std::optional<ElfFile> elf = ReadElfFile(path);
    if (elf && needer.canLoad(*elf)) {
        return FoundLibrary{path, std::move(*elf)};
    }
    return std::nullopt;
}

std::optional<FoundLibrary> LibrarySearch::find(const std::string& name, const ElfFile& needer,
                                                const std::vector<fs::path>& ownFolders) {
    auto tryFile = [&](const fs::path& path) { return LoadableLibrary(path, needer); };
    for (const fs::path& folder : ownFolders) {
        if (auto found = tryFile(folder / name)) {
            return found;
        }
    }
    if (auto entries = cache().find(name); entries != cache().end()) {
        for (const fs::path& path : entries->second) {
            if (auto found = tryFile(path)) {
                return found;
            }
        }
    }
    for (const fs::path& folder : defaultFolders()) {
        if (auto found = tryFile(folder / name)) {
            return found;
        }
    }
    return std::nullopt;
}

const std::map<std::string, std::vector<fs::path>>& LibrarySearch::cache() {
    if (!cached) {
        cached = readCache();
    }
    return *cached;
}
