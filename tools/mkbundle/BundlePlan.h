// What mkbundle will write, checked before anything is written.
#pragma once

#include "Dependencies.h"
#include "InfoPlistMerge.h"
#include "Options.h"
#include "ResourceCopy.h"
#include "SystemFloor.h"

#include <filesystem>
#include <string>
#include <vector>

struct BundlePlan {
    std::filesystem::path output;
    std::string name; // the bundle's name: the output's file name without .app
    std::string identifier;
    std::string launchName;
    std::filesystem::path launcher;
    ResourceCopies resources;
    DesktopOptions desktop;
    DocumentOptions documents;
    std::vector<DocumentTypeOption> documentTypes; // documents.documentTypes, read
    SharedPlist authorInfo;                        // --info-plist; null: none
    bool replaceOutput = false;
    std::vector<BundledLibrary> libraries; // copied into Contents/Frameworks
    std::vector<MissingLibrary> missing;   // left to the system (--allow-missing)
    std::vector<RunPathEdit> runPathEdits;
    std::filesystem::path patchelf; // when there are RUNPATHs to write
    bool allowMissing = false;      // a library the loader does not find is no refusal
    std::vector<std::string> warnings;
    SystemFloor floor;              // what the bundle's files need of the system
    bool cxxRuntimeBundled = false; // the C++ runtime is in Contents/Frameworks
};

/// Why a bundle is not written: one line for the user.
struct BundleRefusal {
    std::string message;
};

[[noreturn]] inline void RefuseBundle(const std::string& message) { throw BundleRefusal{message}; }

/// Checks the options against the file system and fills in the defaults.
/// Finds the libraries the bundle carries. Throws BundleRefusal for a missing
/// program, launcher or library (unless allowed), a dangling link, a name the
/// bundle cannot carry, an output that exists (unless forced or only listing),
/// two different libraries of one name, a library option that names no
/// library met, RUNPATHs to write without patchelf, files for different
/// machines, or a C library version above the --glibc-floor.
BundlePlan PlanBundle(const BundleOptions& options, const std::filesystem::path& toolPath);

/// The file name an item gets in the bundle.
std::string ItemName(const std::filesystem::path& item);
