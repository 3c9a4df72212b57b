// The shared libraries a bundle carries: the dependencies of the ELF files in
// it, found as the dynamic loader would find them, less the base system.
#pragma once

#include "ElfFile.h"

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

/// A file that goes into the bundle: where it comes from and where its copy
/// sits, relative to the bundle's folder.
struct BundledFile {
    std::filesystem::path source;
    std::filesystem::path inBundle;
};

/// A bundled file that is an ELF executable or shared object, as read.
struct BundledElf {
    BundledFile file;
    ElfFile elf;
};

/// Overrides of the base system, as given on the command line.
struct LibraryChoice {
    std::vector<std::string> include; // copied although base
    std::vector<std::string> exclude; // left to the system although not base
};

/// A library copied to Contents/Frameworks/<name>.
struct BundledLibrary {
    std::string name; // as the files that need it name it
    std::filesystem::path source;
    std::vector<std::filesystem::path> neededBy; // the sources of the files that need it
    ElfFile elf;                                 // the source, as read when found
};

struct MissingLibrary {
    std::string name;
    std::filesystem::path neededBy;
};

/// Two files that need a library of one name, found as two different files:
/// one copy in Contents/Frameworks cannot serve both.
struct LibraryConflict {
    std::string name;
    std::filesystem::path first;  // the copy chosen for the first file that needs it
    std::filesystem::path second; // what another file would load
    std::filesystem::path secondNeededBy;
};

/// A copy in the bundle whose RUNPATH must lead to Contents/Frameworks, and
/// whose needs given as absolute paths must name the copies there.
struct RunPathEdit {
    std::filesystem::path inBundle;
    std::string runPath;                                     // empty: left as it is
    std::vector<std::pair<std::string, std::string>> needed; // old DT_NEEDED, new one
};

struct Dependencies {
    std::vector<BundledLibrary> libraries;
    std::vector<MissingLibrary> missing;
    std::vector<LibraryConflict> conflicts;
    std::vector<RunPathEdit> runPathEdits;
    std::set<std::string> neededNames; // every library file name met, copied or not
};

/// Follows the dependencies of `files`, and of the libraries they bring,
/// recursively.
Dependencies GatherDependencies(const std::vector<BundledElf>& files, const LibraryChoice& choice);
