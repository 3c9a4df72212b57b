/*
 * Finds what a set of ELF files asks of the machine that runs them. For each file, add walks its
 * needed version names three times, once per family, and keeps in each need the highest number
 * met, with the file and one symbol that asks for it. It also keeps the first file for each
 * architecture. Version names become numbers through numberIn, and numbers are compared part by
 * part through versionParts. RunningArchitecture and RunningGlibcVersion give the running system's
 * side, to set against these needs.
 */
#include "SystemFloor.h"

#include "Quoted.h"

#include <gnu/libc-version.h>
#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <map>

namespace {

// The trailing underscore keeps "GLIBCXX_3.4" out of the C library family, since its sixth byte is
// 'X'.
constexpr std::string_view glibcFamily = "GLIBC_";
constexpr std::string_view cxxRuntimeFamily = "GLIBCXX_";
constexpr std::string_view cxxAbiFamily = "CXXABI_";

// A version each part of which is a number; anything else is no version.
std::optional<std::vector<unsigned long>> versionParts(std::string_view text) {
    std::vector<unsigned long> parts;
    while (true) {
        unsigned long part = 0;
        // A sign, an empty part ("2..3", "2.") or a part too big for unsigned long all end here as
        // no version.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), part);
        if (error != std::errc() || end == text.data()) {
            return std::nullopt;
        }
        parts.push_back(part);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        if (text.empty()) {
            return parts;
        }
        if (text.front() != '.') {
            return std::nullopt;
        }
        text.remove_prefix(1);
    }
}

// Version names that stand for a release without saying it in their number.
const std::map<std::string, std::string, std::less<>> namedGlibcVersions = {
    // Packed relative relocations, which the C library reads since 2.36.
    {"GLIBC_ABI_DT_RELR", "2.36"},
};

// The number of a version name of `family` ("GLIBC_2.36" gives "2.36").
std::optional<std::string> numberIn(std::string_view family, const std::string& name) {
    // Looked up before the prefix test, because "GLIBC_ABI_DT_RELR" starts with the family but its
    // rest is no number.
    if (family == glibcFamily) {
        if (const auto named = namedGlibcVersions.find(name); named != namedGlibcVersions.end()) {
            return named->second;
        }
    }
    if (!name.starts_with(family)) {
        return std::nullopt;
    }
    // "GLIBC_PRIVATE" leaves "PRIVATE", which is no number, so such a name raises nothing.
    std::string number = name.substr(family.size());
    return IsVersionNumber(number) ? std::optional(number) : std::nullopt;
}

// The highest version of `family` that `elf` needs, if higher than `need`.
void raise(std::optional<VersionNeed>& need, std::string_view family,
           const std::filesystem::path& file, const ElfFile& elf) {
    for (const auto& [library, versions] : elf.versionsNeeded) {
        for (const std::string& version : versions) {
            const std::optional<std::string> number = numberIn(family, version);
            // Only a strictly higher number replaces the need, so on a tie the file added first
            // keeps naming it.
            if (!number || (need && CompareVersions(*number, need->version) <= 0)) {
                continue;
            }
            const auto symbols = elf.symbolsNeedingVersion.find(version);
            // A version that no symbol asks for leaves the symbol empty, and describe then shows
            // the version name alone.
            const bool named =
                symbols != elf.symbolsNeedingVersion.end() && !symbols->second.empty();
            need = VersionNeed{*number, version, file, named ? symbols->second.front() : ""};
        }
    }
}

// The names of `uname -m` that stand for one machine.
std::string canonicalMachine(std::string_view name) {
    // Several `uname -m` names map to one ArchitectureName, so that running and needed machines
    // compare equal.
    if (name == "i486" || name == "i586" || name == "i686") {
        return "i386";
    }
    if (name.starts_with("armv")) {
        return "arm";
    }
    if (name == "arm64") {
        return "aarch64";
    }
    return std::string(name);
}

} // namespace

// Text that is no version reads as no parts, which sorts below every version. "2.9" against "2.28"
// compares [2, 9] with [2, 28] and is less. "2.31" is a prefix of "2.31.1" and is less.
std::strong_ordering CompareVersions(std::string_view one, std::string_view other) {
    const std::vector<unsigned long> left =
        versionParts(one).value_or(std::vector<unsigned long>{});
    const std::vector<unsigned long> right =
        versionParts(other).value_or(std::vector<unsigned long>{});
    return std::lexicographical_compare_three_way(left.begin(), left.end(), right.begin(),
                                                  right.end());
}

bool IsVersionNumber(std::string_view text) { return versionParts(text).has_value(); }

std::string RunningArchitecture() {
    struct utsname system {};
    // An empty name when uname fails.
    return uname(&system) == 0 ? canonicalMachine(system.machine) : std::string();
}

std::string RunningGlibcVersion() { return gnu_get_libc_version(); }

std::string VersionNeed::describe() const {
    return Quoted(file.string()) + " needs " + (symbol.empty() ? name : symbol + "@" + name);
}

void SystemFloor::add(const std::filesystem::path& file, const ElfFile& elf) {
    raise(glibcNeed, glibcFamily, file, elf);
    raise(cxxRuntimeNeed, cxxRuntimeFamily, file, elf);
    raise(cxxAbiNeed, cxxAbiFamily, file, elf);
    const std::string architecture = ArchitectureName(elf);
    // Only the first file met for each architecture is kept; later files for it add nothing.
    if (std::ranges::none_of(machines, [&](const FileArchitecture& known) {
            return known.architecture == architecture;
        })) {
        machines.push_back({architecture, file});
    }
}
