// Where the dynamic loader would find a library that a program or library needs.
#pragma once

#include "ElfFile.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct FoundLibrary {
    std::filesystem::path path; // the folder searched joined with the name, links not followed
    ElfFile elf;
};

/// The library at `path` when it is one that `needer` can load (built for the
/// same machine); nothing otherwise.
std::optional<FoundLibrary> LoadableLibrary(const std::filesystem::path& path,
                                            const ElfFile& needer);

/// The folders of a RUNPATH or RPATH, with `origin` for each $ORIGIN. A
/// folder with $LIB or $PLATFORM, which name the machine that runs the
/// program, is left out.
std::vector<std::filesystem::path> PathFolders(const std::string& list,
                                               const std::filesystem::path& origin);

/// Where the loader looks for what a file needs, besides its cache and default
/// folders.
struct SearchFolders {
    std::vector<std::filesystem::path> own;       // for the file's own needs
    std::vector<std::filesystem::path> inherited; // for those of the libraries it brings in
};

/// The folders for a file whose $ORIGIN is `origin`, brought in by files whose
/// RPATHs give `loaderPath`: its RUNPATH turns off its own RPATH and its
/// loaders' for its own needs; the libraries it brings in inherit its RPATH
/// and its loaders'.
SearchFolders FoldersFor(const ElfFile& file, const std::filesystem::path& origin,
                         const std::vector<std::filesystem::path>& loaderPath);

/// Searches as the loader does: the needing file's own folders (its RPATH and
/// RUNPATH, given in the loader's order), then the loader's cache, then its
/// default folders, passing over files built for another machine.
class LibrarySearch {
public:
    std::optional<FoundLibrary> find(const std::string& name, const ElfFile& needer,
                                     const std::vector<std::filesystem::path>& ownFolders);

private:
    const std::map<std::string, std::vector<std::filesystem::path>>& cache();

    // Read from the loader's cache the first time it is needed.
    std::optional<std::map<std::string, std::vector<std::filesystem::path>>> cached;
};
