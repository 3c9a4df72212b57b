// Why a bundle would start nothing on this machine, found as the launcher and
// the dynamic loader would meet it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct BundleProblem {
    std::string message;         // one line: what is wrong, and what to do
    bool missingLibrary = false; // a library the loader would not find
};

/// Every reason the bundle at `bundle` would start nothing here: its
/// Info.plist, the C library and machine it states it needs, its launch key and name, its Resources
/// folder, the item (there, executable, not a dangling link, for this machine, finding its
/// libraries without /proc), and for every ELF file of the bundle each library the loader would
/// not find and the symbol versions a library found lacks, one line a library however many files
/// need it. Empty when the bundle would start. Paths inside the bundle are given from its
/// Contents folder, by their real path ("Resources/convert", "Frameworks/libx.so").
std::vector<BundleProblem> CheckBundle(const std::filesystem::path& bundle);

/// What the bundle at `bundle` states it needs of the system (its C library
/// version and machine in Info.plist) that this one lacks, one line each;
/// empty when it has all, or states nothing.
std::vector<std::string> SystemMismatches(const std::filesystem::path& bundle);
