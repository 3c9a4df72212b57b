#include "BundleWriter.h"

#include "Command.h"
#include "CoreFoundation/CoreFoundation.h"
#include "InfoPlist.h"
#include "InfoPlistMerge.h"

#include <unistd.h>

#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr const char* applicationPackageType = "APPL";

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

// The copy only: a library's own file may well be read-only for its owner.
void setRunPath(const fs::path& patchelf, const fs::path& file, const std::string& runPath) {
    fs::perms permissions = fs::status(file).permissions();
    fs::permissions(file, permissions | fs::perms::owner_write);
    if (RunCommand(patchelf, {"--set-rpath", runPath, file.string()}).status != 0) {
        throw BundleRefusal{"patchelf could not set the RUNPATH of '" + file.string() + "'"};
    }
    fs::permissions(file, permissions);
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
        {"CFBundleExecutable", plan.name},
        {"CFBundleIdentifier", plan.identifier},
        {"CFBundleName", plan.name},
        {"CFBundlePackageType", applicationPackageType},
        {kBundleLaunchAppKey, plan.launchName},
    };
    for (auto& entry : DesktopInfoPlistEntries(plan.desktop)) {
        entries.push_back(std::move(entry));
    }
    const std::unique_ptr<void, decltype(&plist_free)> info(
        MergedInfoPlist(plan.authorInfo.get(), entries, plan.documents), &plist_free);
    WriteInfoPlist(bundle / BundleLayout::infoPlist, info.get());
    WriteDesktopResources(plan.desktop, bundle / BundleLayout::resources);
    WriteDocumentResources(plan.documents, bundle / BundleLayout::resources);

    // copy keeps each file's permissions, so programs stay executable.
    for (const fs::path& resource : plan.resources) {
        fs::copy(resource, bundle / BundleLayout::resources / ItemName(resource),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }

    if (!plan.libraries.empty()) {
        fs::create_directories(bundle / BundleLayout::privateFrameworks);
    }
    // Under the name the loader looks for, with the content of the file it
    // would load (links followed).
    for (const BundledLibrary& library : plan.libraries) {
        fs::copy_file(library.source, bundle / BundleLayout::privateFrameworks / library.name);
    }
    for (const RunPathEdit& edit : plan.runPathEdits) {
        setRunPath(plan.patchelf, bundle / edit.inBundle, edit.runPath);
    }
}

} // namespace

void WriteBundle(const BundlePlan& plan) {
    fs::path output = plan.output;
    PartialBundle partial{output.parent_path() /
                          (output.filename().string() + ".partial-" + std::to_string(getpid()))};
    fs::remove_all(partial.path);
    fill(partial.path, plan);
    if (plan.replaceOutput) {
        fs::remove_all(output);
    }
    fs::rename(partial.path, output);
    partial.kept = true;
}
