#include "Dependencies.h"

#include "AppInterface/BundleConventions.h"
#include "BaseSystem.h"
#include "CoreFoundation/CoreFoundation.h"
#include "ElfFile.h"
#include "LibrarySearch.h"

#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace {

// An ELF file whose needs are followed.
struct Needer {
    BundledFile file;
    ElfFile elf;
    fs::path origin;                  // what $ORIGIN stands for in its paths
    std::vector<fs::path> loaderPath; // the RPATH folders of the files that brought it in
    bool needsBundledLibrary = false;
    std::vector<std::pair<std::string, std::string>> neededRenames;
};

bool namedIn(const std::vector<std::string>& given, const std::string& name) {
    return std::ranges::any_of(given, [&](const std::string& g) { return NamesLibrary(g, name); });
}

// The name a library has in Contents/Frameworks: a need given as a path
// (which the loader opens as it is) is copied under its file name.
std::string frameworkName(const std::string& needed) {
    return fs::path(needed).filename().string();
}

bool isCopied(const std::string& needed, const LibraryChoice& choice) {
    const std::string name = frameworkName(needed);
    // A copy of the C library is never used: one asked for is only warned of.
    return !namedIn(choice.exclude, name) &&
           ((namedIn(choice.include, name) && !IsCLibraryPart(name)) || !IsBaseSystemLibrary(name));
}

// An absolute need is the one file it names; a relative path names a file
// that depends on the folder the program is started from, which no bundle
// can promise.
std::optional<FoundLibrary> findNeeded(LibrarySearch& search, const std::string& needed,
                                       const ElfFile& needer, const std::vector<fs::path>& own) {
    if (needed.find('/') == std::string::npos) {
        return search.find(needed, needer, own);
    }
    return fs::path(needed).is_absolute() ? LoadableLibrary(needed, needer) : std::nullopt;
}

bool sameFile(const fs::path& one, const fs::path& other) {
    std::error_code error;
    return fs::equivalent(one, other, error);
}

std::string runPathToFrameworks(const fs::path& inBundle) {
    fs::path relative =
        fs::path(BundleLayout::privateFrameworks).lexically_relative(inBundle.parent_path());
    return relative == "." ? "$ORIGIN" : "$ORIGIN/" + relative.string();
}

// A copy needs a new RUNPATH when it needs a bundled library, or when its own
// paths would make it look outside the bundle; one that already leads to
// Frameworks (the launcher) is left as it is.
void planEdit(const Needer& needer, std::vector<RunPathEdit>& edits) {
    std::string wanted = runPathToFrameworks(needer.file.inBundle);
    bool ownPaths = !needer.elf.runPath.empty() || !needer.elf.rPath.empty();
    bool alreadyWanted = needer.elf.runPath == wanted && needer.elf.rPath.empty();
    bool setRunPath = (needer.needsBundledLibrary || ownPaths) && !alreadyWanted;
    if (setRunPath || !needer.neededRenames.empty()) {
        edits.push_back({needer.file.inBundle, setRunPath ? wanted : "", needer.neededRenames});
    }
}

} // namespace

Dependencies GatherDependencies(const std::vector<BundledElf>& files, const LibraryChoice& choice) {
    Dependencies result;
    LibrarySearch search;
    std::vector<Needer> needers;
    for (const auto& [file, elf] : files) {
        // The loader takes a program's $ORIGIN from where it really lies.
        needers.push_back({file, elf, fs::canonical(file.source).parent_path(), {}, false, {}});
    }
    std::map<std::string, std::size_t> libraryIndex;
    // Breadth first, as the loader loads; new libraries join the end.
    for (std::size_t i = 0; i < needers.size(); ++i) {
        // Copies, since needers grows below.
        const ElfFile elf = needers[i].elf;
        const fs::path source = fs::weakly_canonical(needers[i].file.source);
        const SearchFolders folders = FoldersFor(elf, needers[i].origin, needers[i].loaderPath);

        for (const std::string& needed : elf.needed) {
            result.neededNames.insert(frameworkName(needed));
            if (!isCopied(needed, choice)) {
                continue;
            }
            const std::string name = frameworkName(needed);
            needers[i].needsBundledLibrary = true;
            if (name != needed) {
                needers[i].neededRenames.emplace_back(needed, name);
            }
            std::optional<FoundLibrary> found = findNeeded(search, needed, elf, folders.own);
            if (!found) {
                result.missing.push_back({needed, source});
                continue;
            }
            if (auto known = libraryIndex.find(name); known != libraryIndex.end()) {
                BundledLibrary& library = result.libraries[known->second];
                if (!sameFile(library.source, found->path)) {
                    result.conflicts.push_back({name, library.source, found->path, source});
                }
                library.neededBy.push_back(source);
                continue;
            }
            libraryIndex[name] = result.libraries.size();
            result.libraries.push_back({name, found->path, {source}, found->elf});
            needers.push_back({{found->path, fs::path(BundleLayout::privateFrameworks) / name},
                               std::move(found->elf),
                               fs::absolute(found->path).parent_path(),
                               folders.inherited,
                               false,
                               {}});
        }
    }
    for (const Needer& needer : needers) {
        planEdit(needer, result.runPathEdits);
    }
    return result;
}
