/*
 * Reads an executable or shared object through libelf and fills an ElfFile with what is needed to
 * follow its library dependencies. ReadElfFile opens the path, turns away anything that is not a
 * regular file of type ET_EXEC or ET_DYN, records the header fields, then hands the ELF handle to
 * readSections. readSections sends each section to a reader by its type. The version-needed and
 * symbol-version readers fill one shared VersionIndices, and it is joined to the dynamic symbols
 * only after every section is read, so the order of the sections in the file does not matter.
 */
#include "ElfFile.h"

#include "AppInterface/FileDescriptor.h"

#include <fcntl.h>
#include <gelf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// What the version sections say before they can be joined to the symbols:
// the version index of each dynamic symbol, and the name of each index.
struct VersionIndices {
    // One entry per dynamic symbol, in symbol-table order, so entry i pairs with dynamicSymbols[i]
    // in the join.
    std::vector<std::uint16_t> ofSymbol;
    // Keyed by vna_other, the value the symbol-version entries use. It is filled only from
    // version-needed records, so versions the file defines are never joined to symbols.
    std::map<std::uint16_t, std::string> names;
};

// The entries of a section, each read by `read(data, index)` until it answers false.
template <typename Read>
void forEachEntry(Elf_Scn* section, const GElf_Shdr& header, Read read) {
    Elf_Data* data = elf_getdata(section, nullptr);
    // An entry size of zero gives no entries instead of a division by zero; sh_size 96 with
    // sh_entsize 24 gives 4 entries.
    std::size_t count = header.sh_entsize == 0 ? 0 : header.sh_size / header.sh_entsize;
    for (std::size_t i = 0; data != nullptr && i < count; ++i) {
        if (!read(data, static_cast<int>(i))) {
            return;
        }
    }
}

void readDynamic(Elf* elf, Elf_Scn* section, const GElf_Shdr& header, ElfFile& file) {
    forEachEntry(section, header, [&](Elf_Data* data, int index) {
        GElf_Dyn entry;
        // DT_NULL ends the dynamic array, so nothing after it is read.
        if (gelf_getdyn(data, index, &entry) == nullptr || entry.d_tag == DT_NULL) {
            return false;
        }
        if (entry.d_tag != DT_NEEDED && entry.d_tag != DT_RUNPATH && entry.d_tag != DT_RPATH) {
            return true;
        }
        // The strings of the dynamic section are in the section it links to.
        const char* text = elf_strptr(elf, header.sh_link, entry.d_un.d_val);
        // A bad string offset skips only this entry; the walk goes on.
        if (text == nullptr) {
            return true;
        }
        if (entry.d_tag == DT_NEEDED) {
            file.needed.emplace_back(text);
        } else if (entry.d_tag == DT_RUNPATH) {
            // A second DT_RUNPATH or DT_RPATH replaces the first, while every DT_NEEDED is kept in
            // order.
            file.runPath = text;
        } else {
            file.rPath = text;
        }
        return true;
    });
}

void readSymbols(Elf* elf, Elf_Scn* section, const GElf_Shdr& header, ElfFile& file) {
    forEachEntry(section, header, [&](Elf_Data* data, int index) {
        GElf_Sym symbol;
        if (gelf_getsym(data, index, &symbol) == nullptr) {
            return false;
        }
        const char* name = elf_strptr(elf, header.sh_link, symbol.st_name);
        // A symbol whose name cannot be read is still pushed, as an empty name, so that symbol
        // indices stay aligned with the symbol-version indices.
        file.dynamicSymbols.emplace_back(name == nullptr ? "" : name);
        return true;
    });
}

// Version records are chains linked by byte offsets. A damaged file could
// make a chain loop or point past its section: no step leaves the section,
// and no chain has more links than the section has bytes.
bool nextOffset(int& offset, std::uint32_t step, const GElf_Shdr& header) {
    const std::size_t next = static_cast<std::size_t>(offset) + step;
    // The sum is taken in size_t, so an int offset plus a 32-bit step cannot overflow before these
    // checks. A zero step would read the same record forever. Offset 16 with step 20 in a 32-byte
    // section gives 36, which is past the end, so the chain stops.
    if (step == 0 || next >= header.sh_size || next > std::numeric_limits<int>::max()) {
        return false;
    }
    offset = static_cast<int>(next);
    return true;
}

void readVersionsNeeded(Elf* elf, Elf_Scn* section, const GElf_Shdr& header, ElfFile& file,
                        VersionIndices& indices) {
    Elf_Data* data = elf_getdata(section, nullptr);
    int offset = 0;
    // Every step adds a nonzero amount, so offsets only grow, and the sh_size bound on the count
    // is met before any loop could be.
    for (std::size_t files = 0; data != nullptr && files < header.sh_size; ++files) {
        GElf_Verneed need;
        if (gelf_getverneed(data, offset, &need) == nullptr) {
            return;
        }
        const char* library = elf_strptr(elf, header.sh_link, need.vn_file);
        // vn_aux counts from the start of this record, so the walk through its entries starts from
        // the record's own offset.
        int auxOffset = offset;
        bool more = nextOffset(auxOffset, need.vn_aux, header);
        // When the library name cannot be read, its entries are skipped, but the walk still moves
        // on to the next record.
        for (unsigned i = 0; library != nullptr && more && i < need.vn_cnt; ++i) {
            GElf_Vernaux aux;
            if (gelf_getvernaux(data, auxOffset, &aux) == nullptr) {
                break;
            }
            if (const char* version = elf_strptr(elf, header.sh_link, aux.vna_name)) {
                file.versionsNeeded[library].emplace_back(version);
                indices.names[aux.vna_other] = version;
            }
            more = nextOffset(auxOffset, aux.vna_next, header);
        }
        // A vn_next of zero marks the last record: nextOffset refuses a zero step, and the walk
        // ends.
        if (!nextOffset(offset, need.vn_next, header)) {
            return;
        }
    }
}

void readVersionsDefined(Elf* elf, Elf_Scn* section, const GElf_Shdr& header, ElfFile& file) {
    Elf_Data* data = elf_getdata(section, nullptr);
    int offset = 0;
    for (std::size_t count = 0; data != nullptr && count < header.sh_size; ++count) {
        GElf_Verdef definition;
        GElf_Verdaux aux;
        if (gelf_getverdef(data, offset, &definition) == nullptr) {
            return;
        }
        // The first name is the version's own; the others name its parents.
        int auxOffset = offset;
        // Only the first entry is read, so parent versions are never recorded.
        if (nextOffset(auxOffset, definition.vd_aux, header) &&
            gelf_getverdaux(data, auxOffset, &aux) != nullptr) {
            if (const char* name = elf_strptr(elf, header.sh_link, aux.vda_name)) {
                file.versionsDefined.emplace_back(name);
            }
        }
        if (!nextOffset(offset, definition.vd_next, header)) {
            return;
        }
    }
}

void readSymbolVersions(Elf_Scn* section, const GElf_Shdr& header, VersionIndices& indices) {
    forEachEntry(section, header, [&](Elf_Data* data, int index) {
        GElf_Versym version;
        if (gelf_getversym(data, index, &version) == nullptr) {
            return false;
        }
        // Pushed in section order. The join depends on this order matching the dynamic symbol
        // table.
        indices.ofSymbol.push_back(version);
        return true;
    });
}

// The top bit of a symbol's version index only hides it from linking.
constexpr std::uint16_t versionIndexMask = 0x7fff;

void joinVersionsToSymbols(const VersionIndices& indices, ElfFile& file) {
    // The shorter of the two lists bounds the join, so a mismatch in their lengths never reads
    // past either one.
    const std::size_t count = std::min(indices.ofSymbol.size(), file.dynamicSymbols.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Indices that no needed version named are passed over.
        const auto name = indices.names.find(indices.ofSymbol[i] & versionIndexMask);
        if (name != indices.names.end()) {
            file.symbolsNeedingVersion[name->second].push_back(file.dynamicSymbols[i]);
        }
    }
}

void readSections(Elf* elf, ElfFile& file) {
    VersionIndices indices;
    Elf_Scn* section = nullptr;
    while ((section = elf_nextscn(elf, section)) != nullptr) {
        GElf_Shdr header;
        if (gelf_getshdr(section, &header) == nullptr) {
            continue;
        }
        switch (header.sh_type) {
        case SHT_DYNAMIC:
            readDynamic(elf, section, header, file);
            break;
        case SHT_DYNSYM:
            readSymbols(elf, section, header, file);
            break;
        case SHT_GNU_verneed:
            readVersionsNeeded(elf, section, header, file, indices);
            break;
        case SHT_GNU_versym:
            readSymbolVersions(section, header, indices);
            break;
        case SHT_GNU_verdef:
            readVersionsDefined(elf, section, header, file);
            break;
        default:
            break;
        }
    }
    // Runs once every section has been read, because the version names and the symbol indices may
    // come from sections in either order.
    joinVersionsToSymbols(indices, file);
}

} // namespace

bool ElfFile::canLoad(const ElfFile& library) const {
    // Byte order is not part of the comparison.
    return library.sharedObject && library.elfClass == elfClass && library.machine == machine;
}

std::optional<ElfFile> ReadElfFile(const std::filesystem::path& path) {
    // libelf must be told once which ELF version its caller understands.
    static const bool libelfReady = elf_version(EV_CURRENT) != EV_NONE;
    if (!libelfReady) {
        return std::nullopt;
    }
    // Not blocking, so that a FIFO standing where a library is looked for
    // cannot hold the open; fstat then turns it away.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    // fstat works on the open descriptor, so the file that is checked is the same one that is
    // read.
    if (!file.isOpen() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    // elf_end runs on every return. The handle is declared after the descriptor, so it is
    // destroyed before the descriptor.
    std::unique_ptr<Elf, decltype(&elf_end)> elf(elf_begin(file.get(), ELF_C_READ_MMAP, nullptr),
                                                 &elf_end);
    GElf_Ehdr header;
    // Archives fail the ELF_K_ELF check, and relocatable object files fail the type check.
    if (elf == nullptr || elf_kind(elf.get()) != ELF_K_ELF ||
        gelf_getehdr(elf.get(), &header) == nullptr ||
        (header.e_type != ET_EXEC && header.e_type != ET_DYN)) {
        return std::nullopt;
    }
    ElfFile result;
    result.elfClass = header.e_ident[EI_CLASS];
    result.byteOrder = header.e_ident[EI_DATA];
    result.machine = header.e_machine;
    // ET_DYN also covers position-independent programs, so this flag does not mean the file is a
    // library.
    result.sharedObject = header.e_type == ET_DYN;
    readSections(elf.get(), result);
    return result;
}

std::string ArchitectureName(const ElfFile& file) {
    const bool wide = file.elfClass == ELFCLASS64;
    switch (file.machine) {
    case EM_X86_64:
        // An x86-64 machine with the 32-bit class is the x32 ABI.
        return wide ? "x86_64" : "x32";
    case EM_386:
        return "i386";
    case EM_AARCH64:
        return "aarch64";
    case EM_ARM:
        return "arm";
    case EM_RISCV:
        return wide ? "riscv64" : "riscv32";
    case EM_PPC64:
        return file.byteOrder == ELFDATA2LSB ? "ppc64le" : "ppc64";
    case EM_S390:
        return wide ? "s390x" : "s390";
    case EM_LOONGARCH:
        return "loongarch64";
    default:
        // Machines not listed are named by their number; machine 999 gives "machine-999".
        return "machine-" + std::to_string(file.machine);
    }
}
