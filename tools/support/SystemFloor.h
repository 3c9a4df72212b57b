// What a bundle asks of the machine it is opened on: the oldest C library
// (and C++ runtime) its files can run with, and the machine they are for.
#pragma once

#include "ElfFile.h"

#include <compare>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Dotted version numbers compared part by part as numbers: "2.9" < "2.28" <
/// "2.31" < "2.31.1".
std::strong_ordering CompareVersions(std::string_view one, std::string_view other);

/// Whether `text` is a version number as CompareVersions reads it ("2.31").
bool IsVersionNumber(std::string_view text);

/// The machine this system runs on, named as ArchitectureName names it.
std::string RunningArchitecture();

/// The version of the C library this process runs with ("2.36").
std::string RunningGlibcVersion();

/// The highest version of one family ("GLIBC_") that a file needs, and the
/// symbol that needs it (empty when the need names no symbol).
struct VersionNeed {
    std::string version; // "2.36"
    std::string name;    // as the file names it: "GLIBC_2.36"
    std::filesystem::path file;
    std::string symbol; // "arc4random"

    /// "'file' needs arc4random@GLIBC_2.36".
    std::string describe() const;
};

/// A file and the machine it is for.
struct FileArchitecture {
    std::string architecture;
    std::filesystem::path file;
};

/// What a set of ELF files needs, each added in turn. Where files tie, the
/// first one added names the need.
class SystemFloor {
public:
    void add(const std::filesystem::path& file, const ElfFile& elf);

    const std::optional<VersionNeed>& glibc() const { return glibcNeed; }
    const std::optional<VersionNeed>& cxxRuntime() const { return cxxRuntimeNeed; }
    const std::optional<VersionNeed>& cxxAbi() const { return cxxAbiNeed; }
    /// The first file for each machine met, in the order met.
    const std::vector<FileArchitecture>& architectures() const { return machines; }

private:
    std::optional<VersionNeed> glibcNeed;
    std::optional<VersionNeed> cxxRuntimeNeed;
    std::optional<VersionNeed> cxxAbiNeed;
    std::vector<FileArchitecture> machines;
};
