// _dl_find_object (2.35) for the static unwinder, which finds the frame table
// of a return address with it. Answered from dl_iterate_phdr, as the unwinder
// itself did before: slower, but only a thrown exception asks.

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>

namespace {

struct Search {
    std::uintptr_t address;
    dl_find_object* result;
};

int FindInObject(dl_phdr_info* info, std::size_t, void* data) {
    Search& search = *static_cast<Search*>(data);
    std::uintptr_t start = UINTPTR_MAX, end = 0;
    bool holds = false;
    const void* frameTable = nullptr;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const std::uintptr_t at = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD) {
            start = std::min(start, at);
            end = std::max(end, at + segment.p_memsz);
            holds = holds || (search.address >= at && search.address < at + segment.p_memsz);
        } else if (segment.p_type == PT_GNU_EH_FRAME) {
            frameTable = reinterpret_cast<const void*>(at);
        }
    }
    if (!holds) {
        return 0;
    }
    // The unwinder reads the bounds and the frame table only.
    *search.result = {};
    search.result->dlfo_map_start = reinterpret_cast<void*>(start);
    search.result->dlfo_map_end = reinterpret_cast<void*>(end);
    search.result->dlfo_eh_frame = const_cast<void*>(frameTable);
    return 1;
}

} // namespace

extern "C" int _dl_find_object(void* address, dl_find_object* result) noexcept {
    Search search{reinterpret_cast<std::uintptr_t>(address), result};
    return dl_iterate_phdr(FindInObject, &search) == 1 ? 0 : -1;
}
