#include "BundleWriter.h"

#include "AppInterface/BundleConventions.h"
#include "BundleCheck.h"
#include "Command.h"
#include "CoreFoundation/CoreFoundation.h"
#include "ElfFile.h"
#include "InfoPlist.h"
#include "InfoPlistMerge.h"
#include "LauncherNotices.h"
#include "Quoted.h"
#include "SystemFloor.h"

#include <unistd.h>

#include <algorithm>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Removes the unfinished bundle on every way out but success.
struct PartialBundle {
    fs::path path;
    bool kept = false;
    ~PartialBundle() {
        if (!kept) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    }
};

// What patchelf must leave as it was: a damaged string table shows in the
// names of the dynamic symbols, or in the libraries needed.
bool keptIntact(const ElfFile& before, const std::optional<ElfFile>& after,
                const RunPathEdit& edit) {
    std::vector<std::string> needed = before.needed;
    for (const auto& [old, renamed] : edit.needed) {
        std::ranges::replace(needed, old, renamed);
    }
    return after && after->dynamicSymbols == before.dynamicSymbols && after->needed == needed &&
           (edit.runPath.empty() || after->runPath == edit.runPath);
}

// The copy only: a library's own file may well be read-only for its owner.
void editCopy(const fs::path& patchelf, const fs::path& file, const RunPathEdit& edit) {
    const std::optional<ElfFile> before = ReadElfFile(file);
    if (!before) {
        RefuseBundle(Quoted(file.string()) + " cannot be read as an ELF file");
    }
    fs::perms permissions = fs::status(file).permissions();
    fs::permissions(file, permissions | fs::perms::owner_write);
    // One change a run: the installed patchelf, given several at once, may
    // write one's string where another belongs. The old RUNPATH goes first,
    // so that the new one is a string of its own: patchelf writes a new path
    // over the old one (or blanks it), and the linker may have let the old
    // one share its bytes with the end of a symbol's name.
    std::vector<std::vector<std::string>> runs;
    if (!edit.runPath.empty() && (!before->runPath.empty() || !before->rPath.empty())) {
        runs.push_back({"--remove-rpath"});
    }
    for (const auto& [old, renamed] : edit.needed) {
        runs.push_back({"--replace-needed", old, renamed});
    }
    if (!edit.runPath.empty()) {
        runs.push_back({"--set-rpath", edit.runPath});
    }
    for (std::vector<std::string>& arguments : runs) {
        arguments.push_back(file.string());
        if (RunCommand(patchelf, arguments).status != 0) {
            RefuseBundle("patchelf could not change " + Quoted(file.string()) + " (" +
                         arguments.front() + ")");
        }
    }
    if (!keptIntact(*before, ReadElfFile(file), edit)) {
        RefuseBundle("patchelf damaged the copy of " + Quoted(file.filename().string()) +
                     " while setting its RUNPATH (its symbols or needs changed); "
                     "the bundle is not written");
    }
    fs::permissions(file, permissions);
}

// A bundle whose item would not start on this very machine is of no use
// anywhere; a library left to the system on request is the user's choice.
void checkStarts(const fs::path& bundle, const BundlePlan& plan) {
    std::string reasons;
    for (const BundleProblem& problem : CheckBundle(bundle)) {
        if (!(problem.missingLibrary && plan.allowMissing)) {
            reasons += (reasons.empty() ? "" : "; ") + problem.message;
        }
    }
    if (!reasons.empty()) {
        RefuseBundle("the bundle would not start, so it is not written: " + reasons);
    }
}

void fill(const fs::path& bundle, const BundlePlan& plan) {
    fs::create_directories(bundle / BundleLayout::executableFolder);
    fs::create_directories(bundle / BundleLayout::resources);

    fs::path executable = bundle / BundleLayout::executableFolder / plan.name;
    fs::copy_file(plan.launcher, executable);
    fs::permissions(executable, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);

    std::vector<std::pair<std::string, std::string>> entries = {
        {kInfoExecutableKey, plan.name},
        {kInfoIdentifierKey, plan.identifier},
        {kInfoNameKey, plan.name},
        {kInfoPackageTypeKey, kApplicationPackageType},
        {kBundleLaunchAppKey, plan.launchName},
    };
    for (auto& entry : DesktopInfoPlistEntries(plan.desktop)) {
        entries.push_back(std::move(entry));
    }
    if (const std::optional<VersionNeed>& glibc = plan.floor.glibc()) {
        entries.emplace_back(kMinimumGlibcVersionKey, glibc->version);
    }
    const std::unique_ptr<void, decltype(&plist_free)> info(
        MergedInfoPlist(plan.authorInfo.get(), entries, plan.documents, plan.documentTypes),
        &plist_free);
    // The machines are mkbundle's to state, like every key the author left out.
    if (plist_dict_get_item(info.get(), kArchitecturesKey) == nullptr) {
        plist_t architectures = plist_new_array();
        for (const FileArchitecture& machine : plan.floor.architectures()) {
            plist_array_append_item(architectures, plist_new_string(machine.architecture.c_str()));
        }
        plist_dict_set_item(info.get(), kArchitecturesKey, architectures);
    }
    WriteInfoPlist(bundle / BundleLayout::infoPlist, info.get());
    WriteLauncherNotices(bundle, plan.name);
    WriteDesktopResources(plan.desktop, bundle / BundleLayout::resources);
    WriteDocumentResources(plan.documentTypes, bundle / BundleLayout::resources);

    CopyResources(plan.resources, bundle);

    if (!plan.libraries.empty()) {
        fs::create_directories(bundle / BundleLayout::privateFrameworks);
    }
    // Under the name the loader looks for, with the content of the file it
    // would load (links followed).
    for (const BundledLibrary& library : plan.libraries) {
        fs::copy_file(library.source, bundle / BundleLayout::privateFrameworks / library.name);
    }
    for (const RunPathEdit& edit : plan.runPathEdits) {
        editCopy(plan.patchelf, bundle / edit.inBundle, edit);
    }
}

} // namespace

void WriteBundle(const BundlePlan& plan) {
    fs::path output = plan.output;
    PartialBundle partial{output.parent_path() /
                          (output.filename().string() + ".partial-" + std::to_string(getpid()))};
    fs::remove_all(partial.path);
    fill(partial.path, plan);
    checkStarts(partial.path, plan);
    if (plan.replaceOutput) {
        fs::remove_all(output);
    }
    fs::rename(partial.path, output);
    partial.kept = true;
}
