// What the bundle tools read from an ELF file to follow its shared-library
// dependencies as the dynamic loader does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ElfFile {
    unsigned char elfClass = 0;      // ELFCLASS32 or ELFCLASS64
    std::uint16_t machine = 0;       // EM_X86_64, EM_AARCH64, ...
    bool sharedObject = false;       // ET_DYN: a library, or a position-independent program
    std::vector<std::string> needed; // DT_NEEDED, in the loader's order
    std::string runPath;             // DT_RUNPATH as written, folders separated by ':'
    std::string rPath;               // DT_RPATH as written
    // The symbol versions it needs, by the DT_NEEDED name of the library that
    // must define them ("libc.so.6": "GLIBC_2.34", ...).
    std::map<std::string, std::vector<std::string>> versionsNeeded;
    std::vector<std::string> versionsDefined; // the versions it defines itself
    std::vector<std::string> dynamicSymbols;  // the names in its dynamic symbol table

    /// Whether the loader would accept `library` as a dependency of this file:
    /// a shared object for the same machine and word size.
    bool canLoad(const ElfFile& library) const;
};

/// The dynamic section of an executable or a shared object; nothing for any
/// other file (not a regular file, not ELF, an object file or an archive,
/// unreadable). A FIFO or a device is never opened for reading.
std::optional<ElfFile> ReadElfFile(const std::filesystem::path& path);

/// The name of an ELF machine as users know it ("x86-64", "AArch64").
std::string MachineName(std::uint16_t machine);
