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
/// Info.plist, its launch key and name, its Resources folder, the item (there,
/// executable, not a dangling link, for this machine), and for every ELF file
/// of the bundle each library the loader would not find and each symbol
/// version a library found lacks. Empty when the bundle would start. Paths
/// inside the bundle are given from its Contents folder ("Resources/convert").
std::vector<BundleProblem> CheckBundle(const std::filesystem::path& bundle);
