// What mkbundle reads from an ELF file to follow its shared-library
// dependencies as the dynamic loader does.
#pragma once

#include <cstdint>
#include <filesystem>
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

    /// Whether the loader would accept `library` as a dependency of this file:
    /// a shared object for the same machine and word size.
    bool canLoad(const ElfFile& library) const;
};

/// The dynamic section of an executable or a shared object; nothing for any
/// other file (not ELF, an object file or an archive, unreadable).
std::optional<ElfFile> ReadElfFile(const std::filesystem::path& path);
