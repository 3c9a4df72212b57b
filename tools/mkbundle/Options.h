// The command line of mkbundle.
#pragma once

#include "CommandLine.h"
#include "Dependencies.h"
#include "DesktopOptions.h"
#include "DocumentOptions.h"

#include <filesystem>
#include <string>
#include <vector>

struct BundleOptions {
    std::filesystem::path output;                 // Name.app
    std::vector<std::filesystem::path> resources; // the program first
    std::string launchName;                       // empty: the first resource's name
    std::string identifier;                       // empty: made from the name
    std::filesystem::path launcher;               // empty: found beside mkbundle
    DesktopOptions desktop;                       // icon, names, category
    DocumentOptions documents;                    // documents and links it opens
    std::filesystem::path infoPlist;              // the author's own; empty: none
    bool force = false;
    bool bundleLibraries = false; // copy the resources' own libraries into the bundle
    LibraryChoice libraryChoice;
    bool allowMissing = false;  // a library not found is left to the system
    bool listLibraries = false; // tell what would be copied, write nothing
    std::string glibcFloor;     // empty: any C library version the files need
    bool help = false;
};

/// Reads the arguments after the program name. Throws UsageError on a command
/// line that cannot be read.
BundleOptions ParseOptions(const std::vector<std::string>& arguments);
