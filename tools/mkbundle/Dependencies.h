// The shared libraries a bundle carries: the dependencies of the ELF files in
// it, found as the dynamic loader would find them, less the base system.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// A file that goes into the bundle: where it comes from and where its copy
/// sits, relative to the bundle's folder.
struct BundledFile {
    std::filesystem::path source;
    std::filesystem::path inBundle;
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
};

struct MissingLibrary {
    std::string name;
    std::filesystem::path neededBy;
};

/// A copy in the bundle whose RUNPATH must lead to Contents/Frameworks.
struct RunPathEdit {
    std::filesystem::path inBundle;
    std::string runPath;
};

struct Dependencies {
    std::vector<BundledLibrary> libraries;
    std::vector<MissingLibrary> missing;
    std::vector<RunPathEdit> runPathEdits;
};

/// Follows the dependencies of every ELF executable or shared object among
/// `files` (the others are passed over), and of the libraries they bring,
/// recursively.
Dependencies GatherDependencies(const std::vector<BundledFile>& files, const LibraryChoice& choice);
