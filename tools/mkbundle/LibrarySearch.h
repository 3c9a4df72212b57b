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
