#include "Dependencies.h"

#include "BaseSystem.h"
#include "CoreFoundation/CoreFoundation.h"
#include "ElfFile.h"
#include "LibrarySearch.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// An ELF file whose needs are followed.
struct Needer {
    BundledFile file;
    ElfFile elf;
    fs::path origin;                  // what $ORIGIN stands for in its paths
    std::vector<fs::path> loaderPath; // the RPATH folders of the files that brought it in
    bool needsBundledLibrary = false;
};

// A RUNPATH or RPATH as folders. Only $ORIGIN is expanded: $LIB and $PLATFORM
// name the machine that runs the program, so a folder using them is skipped.
std::vector<fs::path> folders(const std::string& list, const fs::path& origin) {
    std::vector<fs::path> result;
    std::istringstream entries(list);
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        for (std::string_view token : {"${ORIGIN}", "$ORIGIN"}) {
            for (std::size_t at; (at = entry.find(token)) != std::string::npos;) {
                entry.replace(at, token.size(), origin.string());
            }
        }
        if (!entry.empty() && entry.find('$') == std::string::npos) {
            result.emplace_back(entry);
        }
    }
    return result;
}

bool namedIn(const std::vector<std::string>& given, const std::string& name) {
    return std::ranges::any_of(given, [&](const std::string& g) { return NamesLibrary(g, name); });
}

bool isCopied(const std::string& name, const LibraryChoice& choice) {
    // A name with a slash is a path that the loader opens as it is: a copy
    // would never be looked at.
    return name.find('/') == std::string::npos && !namedIn(choice.exclude, name) &&
           (namedIn(choice.include, name) || !IsBaseSystemLibrary(name));
}

std::string runPathToFrameworks(const fs::path& inBundle) {
    fs::path relative =
        fs::path(BundleLayout::privateFrameworks).lexically_relative(inBundle.parent_path());
    return relative == "." ? "$ORIGIN" : "$ORIGIN/" + relative.string();
}

// A copy needs a new RUNPATH when it needs a bundled library, or when its own
// paths would make it look outside the bundle; one that already leads to
// Frameworks (the launcher) is left as it is.
void planRunPath(const Needer& needer, std::vector<RunPathEdit>& edits) {
    std::string wanted = runPathToFrameworks(needer.file.inBundle);
    bool ownPaths = !needer.elf.runPath.empty() || !needer.elf.rPath.empty();
    bool alreadyWanted = needer.elf.runPath == wanted && needer.elf.rPath.empty();
    if ((needer.needsBundledLibrary || ownPaths) && !alreadyWanted) {
        edits.push_back({needer.file.inBundle, wanted});
    }
}

} // namespace

Dependencies GatherDependencies(const std::vector<BundledFile>& files,
                                const LibraryChoice& choice) {
    Dependencies result;
    LibrarySearch search;
    std::vector<Needer> needers;
    for (const BundledFile& file : files) {
        if (std::optional<ElfFile> elf = ReadElfFile(file.source)) {
            // The loader takes a program's $ORIGIN from where it really lies.
            needers.push_back(
                {file, std::move(*elf), fs::canonical(file.source).parent_path(), {}});
        }
    }
    std::map<std::string, std::size_t> libraryIndex;
    // Breadth first, as the loader loads; new libraries join the end.
    for (std::size_t i = 0; i < needers.size(); ++i) {
        // Copies, since needers grows below.
        const ElfFile elf = needers[i].elf;
        const fs::path source = needers[i].file.source;
        const std::vector<fs::path> rPath = folders(elf.rPath, needers[i].origin);
        const std::vector<fs::path> runPath = folders(elf.runPath, needers[i].origin);
        // The libraries it brings in inherit its RPATH and its loaders'; a
        // RUNPATH turns off its own RPATH, and for its own needs the loaders' too.
        std::vector<fs::path> inherited = elf.runPath.empty() ? rPath : std::vector<fs::path>{};
        inherited.insert(inherited.end(), needers[i].loaderPath.begin(),
                         needers[i].loaderPath.end());
        std::vector<fs::path> ownFolders = elf.runPath.empty() ? inherited : runPath;

        for (const std::string& name : elf.needed) {
            if (!isCopied(name, choice)) {
                continue;
            }
            needers[i].needsBundledLibrary = true;
            if (auto known = libraryIndex.find(name); known != libraryIndex.end()) {
                result.libraries[known->second].neededBy.push_back(source);
                continue;
            }
            std::optional<FoundLibrary> found = search.find(name, elf, ownFolders);
            if (!found) {
                result.missing.push_back({name, source});
                continue;
            }
            libraryIndex[name] = result.libraries.size();
            result.libraries.push_back({name, found->path, {source}});
            needers.push_back({{found->path, fs::path(BundleLayout::privateFrameworks) / name},
                               std::move(found->elf),
                               fs::absolute(found->path).parent_path(),
                               inherited});
        }
    }
    for (const Needer& needer : needers) {
        planRunPath(needer, result.runPathEdits);
    }
    return result;
}
