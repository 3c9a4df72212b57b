/*
 * Reads, with libelf, the header fields and dynamic-section strings needed to follow library
 * dependencies. ReadElfFile opens the file, rejects anything but an executable or shared object,
 * and records word size, machine and type. readDynamicSection then collects DT_NEEDED, DT_RUNPATH
 * and DT_RPATH from the first dynamic section. canLoad compares two such results.
 */
#include "ElfFile.h"

#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

#include <memory>

namespace {

// Closes the descriptor on every return path. It is declared before the Elf handle in ReadElfFile,
// so elf_end runs before the close.
struct OpenFile {
    int descriptor;
    ~OpenFile() {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
};

void readDynamicSection(Elf* elf, ElfFile& file) {
    Elf_Scn* section = nullptr;
    while ((section = elf_nextscn(elf, section)) != nullptr) {
        GElf_Shdr header;
        if (gelf_getshdr(section, &header) == nullptr || header.sh_type != SHT_DYNAMIC) {
            continue;
        }
        Elf_Data* data = elf_getdata(section, nullptr);
        // A zero entry size would divide by zero, so such a section yields no entries.
        std::size_t count = header.sh_entsize == 0 ? 0 : header.sh_size / header.sh_entsize;
        for (std::size_t i = 0; data != nullptr && i < count; ++i) {
            GElf_Dyn entry;
            if (gelf_getdyn(data, static_cast<int>(i), &entry) == nullptr ||
                entry.d_tag == DT_NULL) {
                break;
            }
            if (entry.d_tag != DT_NEEDED && entry.d_tag != DT_RUNPATH && entry.d_tag != DT_RPATH) {
                continue;
            }
            // The strings of the dynamic section are in the section it links to.
            const char* text = elf_strptr(elf, header.sh_link, entry.d_un.d_val);
            if (text == nullptr) {
                continue;
            }
            if (entry.d_tag == DT_NEEDED) {
                file.needed.emplace_back(text);
            } else if (entry.d_tag == DT_RUNPATH) {
                // A later DT_RUNPATH entry overwrites an earlier one.
                file.runPath = text;
            } else {
                file.rPath = text;
            }
        }
        // Only the first dynamic section is read.
        return;
    }
}

} // namespace

bool ElfFile::canLoad(const ElfFile& library) const {
    return library.sharedObject && library.elfClass == elfClass && library.machine == machine;
}

std::optional<ElfFile> ReadElfFile(const std::filesystem::path& path) {
    // libelf must be told once which ELF version its caller understands.
    static const bool libelfReady = elf_version(EV_CURRENT) != EV_NONE;
    if (!libelfReady) {
        return std::nullopt;
    }
    OpenFile file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.descriptor < 0) {
        return std::nullopt;
    }
    std::unique_ptr<Elf, decltype(&elf_end)> elf(
        elf_begin(file.descriptor, ELF_C_READ_MMAP, nullptr), &elf_end);
    GElf_Ehdr header;
    // Archives, relocatable objects and core files are refused here.
    if (elf == nullptr || elf_kind(elf.get()) != ELF_K_ELF ||
        gelf_getehdr(elf.get(), &header) == nullptr ||
        (header.e_type != ET_EXEC && header.e_type != ET_DYN)) {
        return std::nullopt;
    }
    ElfFile result;
    result.elfClass = header.e_ident[EI_CLASS];
    result.machine = header.e_machine;
    result.sharedObject = header.e_type == ET_DYN;
    readDynamicSection(elf.get(), result);
    return result;
}
