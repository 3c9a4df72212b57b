/*
 * Builds a BundlePlan from mkbundle's options and checks it against the file system before
 * anything is written, throwing BundleRefusal at the first problem it meets. PlanBundle runs in a
 * fixed order. It derives the bundle's name from the output file, checks the author's Info.plist,
 * checks the resources and picks the launched one, plans resource copies and desktop and document
 * options, settles the identifier, finds the launcher and decides whether to replace the output.
 * It then reads the launcher and the ELF resources, refuses files for different machines, gathers
 * the libraries to copy and their RUNPATH edits, and adds the copies to the system floor. Problems
 * that are not refused collect in plan.warnings.
 */
#include "BundlePlan.h"

#include "AppInterface/BundleConventions.h"
#include "BaseSystem.h"
#include "Command.h"
#include "CoreFoundation/CoreFoundation.h"
#include "ElfFile.h"
#include "MacRomanName.h"
#include "Quoted.h"
#include "TypeNames.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// The launcher is looked for under this file name, first beside the tool and then in
// installedLauncherFolder relative to it.
constexpr const char* launcherName = "launcher";
constexpr const char* installedLauncherFolder = "../libexec/AppInterface";
constexpr const char* identifierPrefix = "org.appinterface.";
// Matched as a prefix of a copied library's name, so a copy named libstdc++.so.6 marks the C++
// runtime as bundled.
constexpr std::string_view cxxRuntimeName = "libstdc++.so";

// Refuses with the kind of name, the quoted name and the reason MacNameProblem gives; a name with
// no problem passes without a word.
void checkMacName(const std::string& name, const std::string& what) {
    if (std::optional<std::string> problem = MacNameProblem(name)) {
        RefuseBundle(what + " " + Quoted(name) + " " + *problem);
    }
}

} // namespace

// For "dir/prog" the result is "prog"; for "dir/" the filename is empty, so the parent's filename,
// "dir", is used instead.
std::string ItemName(const fs::path& item) {
    // "folder/" names the folder.
    return item.has_filename() ? item.filename().string() : item.parent_path().filename().string();
}

namespace {

// Each byte that is not an ASCII letter or digit, '.' or '-' becomes '-', so "My App" gives
// "org.appinterface.My-App", and a two-byte UTF-8 letter gives "--". The prefix counts towards
// longestBundleIdentifier when the result is cut.
std::string defaultIdentifier(const std::string& name) {
    std::string identifier = identifierPrefix;
    for (unsigned char c : name) {
        const bool plain = IsAsciiAlphanumeric(static_cast<char>(c)) || c == '.' || c == '-';
        identifier += plain ? static_cast<char>(c) : '-';
    }
    return identifier.substr(0, longestBundleIdentifier);
}

// A launcher given with --launcher must be a regular file. Otherwise the tool's own folder is
// tried before the installed libexec folder, and the first regular file found wins. RefuseBundle
// is noreturn, so control never falls off the end.
fs::path findLauncher(const fs::path& given, const fs::path& toolPath) {
    if (!given.empty()) {
        if (!fs::is_regular_file(given)) {
            RefuseBundle("launcher " + Quoted(given.string()) + " not found");
        }
        return given;
    }
    fs::path toolFolder = toolPath.parent_path();
    for (const fs::path& candidate :
         {toolFolder / launcherName, toolFolder / installedLauncherFolder / launcherName}) {
        if (fs::is_regular_file(candidate)) {
            return candidate;
        }
    }
    RefuseBundle("no launcher beside " + Quoted(toolPath.string()) + " (give one with --launcher)");
}

void checkLaunchedItem(const fs::path& item) {
    std::error_code error;
    fs::file_status status = fs::status(item, error);
    // fs::status follows links, so a link to a program is judged by its target. Only a regular
    // file must pass access(X_OK); a folder, or a path whose status cannot be read, is let
    // through.
    if (fs::is_regular_file(status) && access(item.c_str(), X_OK) != 0) {
        RefuseBundle("program " + Quoted(item.string()) + " is not executable");
    }
}

// The ELF files among the resources, as copied (a link kept as a link leads
// to a file that is read itself).
std::vector<BundledElf> elfResources(const BundlePlan& plan) {
    std::vector<BundledElf> files;
    for (const ResourceEntry& entry : plan.resources.entries) {
        // Links and folders are skipped, and a file that ReadElfFile cannot read as ELF is left
        // out without a refusal.
        if (entry.kind != ResourceEntry::Kind::file) {
            continue;
        }
        if (std::optional<ElfFile> elf = ReadElfFile(entry.source)) {
            files.push_back({{entry.source, entry.inBundle}, std::move(*elf)});
        }
    }
    return files;
}

// The files whose libraries travel: the launcher always; with
// --bundle-libraries the resources too.
std::vector<BundledElf> filesToFollow(const BundlePlan& plan,
                                      const std::optional<ElfFile>& launcher,
                                      const std::vector<BundledElf>& resources,
                                      bool bundleLibraries) {
    std::vector<BundledElf> files;
    // A launcher that is not ELF adds nothing. Otherwise its path in the bundle is the executable
    // folder plus the bundle's name, which is where the writer copies it.
    if (launcher) {
        files.push_back(
            {{plan.launcher, fs::path(BundleLayout::executableFolder) / plan.name}, *launcher});
    }
    if (bundleLibraries) {
        files.insert(files.end(), resources.begin(), resources.end());
    }
    return files;
}

// Each name given to --include-library or --exclude-library must name a
// library that some file needs: a mistyped name would otherwise do nothing.
void checkLibraryChoice(BundlePlan& plan, const LibraryChoice& choice,
                        const std::set<std::string>& needed) {
    // Gives the first needed name that the option's text names, either in full or by its stem
    // before ".so"; needed.end() means no match.
    auto named = [&](const std::string& given) {
        return std::ranges::find_if(
            needed, [&](const std::string& name) { return NamesLibrary(given, name); });
    };
    // Both options are checked the same way, and the first name that matches nothing refuses the
    // bundle.
    for (const auto& [option, names] : {std::pair{"--include-library", &choice.include},
                                        {"--exclude-library", &choice.exclude}}) {
        for (const std::string& given : *names) {
            if (named(given) == needed.end()) {
                RefuseBundle(std::string(option) + " " + Quoted(given) +
                             " names no library that the bundle's files need");
            }
        }
    }
    // Every include name matched above, so named(given) points at a real entry here. A C library
    // part is only warned of, because the dependency gathering never copies one.
    for (const std::string& given : choice.include) {
        if (IsCLibraryPart(*named(given))) {
            plan.warnings.push_back(*named(given) +
                                    " is part of the C library, which only the machine's own "
                                    "copy can be: it is not copied (--include-library ignored)");
        }
    }
}

void planLibraries(BundlePlan& plan, const BundleOptions& options,
                   const std::vector<BundledElf>& files) {
    Dependencies dependencies = GatherDependencies(files, options.libraryChoice);
    // Only the first missing library is named. With --allow-missing all of them are kept in
    // plan.missing and the bundle goes on.
    if (!dependencies.missing.empty() && !options.allowMissing) {
        const MissingLibrary& missing = dependencies.missing.front();
        RefuseBundle(missing.name + ", needed by " + Quoted(missing.neededBy.string()) +
                     ", is not found (--allow-missing leaves it to the system)");
    }
    // A conflict is refused whatever the options, and only the first one is reported.
    if (!dependencies.conflicts.empty()) {
        const LibraryConflict& conflict = dependencies.conflicts.front();
        RefuseBundle(
            "two libraries named " + conflict.name + ": " + Quoted(conflict.first.string()) +
            " and " + Quoted(conflict.second.string()) + " (needed by " +
            Quoted(conflict.secondNeededBy.string()) +
            "); the bundle can carry only one (--exclude-library leaves it to the system)");
    }
    checkLibraryChoice(plan, options.libraryChoice, dependencies.neededNames);
    plan.libraries = std::move(dependencies.libraries);
    plan.missing = std::move(dependencies.missing);
    plan.runPathEdits = std::move(dependencies.runPathEdits);
    // Listing writes nothing, and a plan with no edits never runs patchelf, so in both cases
    // patchelf is not looked for.
    if (options.listLibraries || plan.runPathEdits.empty()) {
        return;
    }
    std::optional<fs::path> patchelf = FindOnPath("patchelf");
    if (!patchelf) {
        RefuseBundle("patchelf, which sets the RUNPATH of the copies, is not on PATH "
                     "(Debian package patchelf)");
    }
    plan.patchelf = *patchelf;
}

// The resources, each of them for the launcher's machine, which is the
// bundle's (the libraries found for them are for theirs).
void floorOfResources(BundlePlan& plan, const std::vector<BundledElf>& resources,
                      const std::optional<ElfFile>& launcher) {
    // The reference machine is the launcher's when it is ELF, and otherwise the first resource's.
    // With no ELF files at all the list is empty and nothing is compared. A launcher for x86-64
    // and a resource for aarch64 are refused, and both files are named.
    for (const BundledElf& resource : resources) {
        plan.floor.add(resource.file.source, resource.elf);
    }
    const std::vector<FileArchitecture>& machines = plan.floor.architectures();
    const FileArchitecture reference =
        launcher           ? FileArchitecture{ArchitectureName(*launcher), plan.launcher}
        : machines.empty() ? FileArchitecture{}
                           : machines.front();
    for (const FileArchitecture& machine : machines) {
        if (machine.architecture != reference.architecture) {
            RefuseBundle(Quoted(machine.file.string()) + " is for " + machine.architecture +
                         " and " + Quoted(reference.file.string()) + " for " +
                         reference.architecture +
                         ": a bundle holds the files of one machine (make one bundle for each)");
        }
    }
}

// The copies mkbundle adds, the launcher last: a need it shares with the
// program is the program's.
void floorOfCopies(BundlePlan& plan, const BundleOptions& options,
                   const std::optional<ElfFile>& launcher) {
    // Any copied library whose name begins with libstdc++.so sets cxxRuntimeBundled; the flag is
    // only ever raised here, never cleared.
    for (const BundledLibrary& library : plan.libraries) {
        plan.floor.add(library.source, library.elf);
        plan.cxxRuntimeBundled |= library.name.starts_with(cxxRuntimeName);
    }
    if (launcher) {
        plan.floor.add(plan.launcher, *launcher);
    }
    const std::optional<VersionNeed>& glibc = plan.floor.glibc();
    // An empty --glibc-floor turns the check off, and files that need no glibc version pass. A
    // need of 2.34 against a floor of 2.31 compares above zero and is refused.
    if (!options.glibcFloor.empty() && glibc &&
        CompareVersions(glibc->version, options.glibcFloor) > 0) {
        RefuseBundle(
            glibc->describe() + ", above the floor of glibc " + options.glibcFloor +
            " (--glibc-floor): build it on a system with that C library, or raise the floor");
    }
}

// The author's keys stay; one that says otherwise than an option, or than the
// bundle's name (which names the launcher), is refused. A launch name the
// author gives and no option overrides is the one the bundle starts.
void checkAuthorInfo(plist_t author, const BundleOptions& options, BundlePlan& plan) {
    // The executable key is always compared, with the bundle's name, and a clash is charged to -o.
    // The other keys are compared only when their option was given, since an empty value means
    // absent.
    std::vector<OptionKey> strings = {{kInfoExecutableKey, plan.name, "-o"}};
    const auto given = [&](const char* key, const std::string& value, const char* option) {
        if (!value.empty()) {
            strings.push_back({key, value, option});
        }
    };
    given(kInfoIdentifierKey, options.identifier, "--identifier");
    given(kBundleLaunchAppKey, options.launchName, "--launch");
    given(kInfoDisplayNameKey, options.desktop.displayName, "--display-name");
    given(kInfoCategoryKey, options.desktop.category, "--category");
    // The author's icon key is compared with the icon's file name in the bundle, not with the path
    // that was given.
    given(kInfoIconFileKey, options.desktop.icon.empty() ? "" : ItemName(options.desktop.icon),
          "--icon");
    std::vector<OptionKey> present;
    // Document and URL types are checked only for presence: the author's plist may not set a key
    // that these options also fill.
    if (!options.documents.documentTypes.empty()) {
        present.push_back({kInfoDocumentTypesKey, "", "--document-type"});
    }
    if (!options.documents.urlSchemes.empty()) {
        present.push_back({kInfoURLTypesKey, "", "--url-scheme"});
    }
    RefuseContradictions(author, options.infoPlist, strings, present);
    plist_t passes = plist_dict_get_item(author, kBundleLaunchPassesArgumentsKey);
    // A missing or non-boolean key leaves passing at 1, so only an explicit false clashes with
    // --pass-arguments.
    uint8_t passing = 1;
    if (passes != nullptr && plist_get_node_type(passes) == PLIST_BOOLEAN) {
        plist_get_bool_val(passes, &passing);
    }
    if (options.documents.passArguments && (passes != nullptr && passing == 0)) {
        RefuseBundle(Quoted(options.infoPlist.string()) +
                     " sets " kBundleLaunchPassesArgumentsKey
                     " to false, but --pass-arguments asks for it");
    }
    // Only without --launch does the author's launch key replace the default, which is the first
    // resource's name. A plist without the key keeps the default.
    if (options.launchName.empty()) {
        plan.launchName = StringKey(author, kBundleLaunchAppKey).value_or(plan.launchName);
    }
}

} // namespace

BundlePlan PlanBundle(const BundleOptions& options, const fs::path& toolPath) {
    BundlePlan plan;
    plan.output = options.output;
    plan.allowMissing = options.allowMissing;
    // Only listing, the bundle's name matters only as the launcher's.
    std::string fileName =
        options.output.empty() && options.listLibraries
            ? ItemName(options.resources.front()) + std::string(BundleLayout::applicationExtension)
            : options.output.filename().string();
    // The name must have something before ".app": ".app" alone is refused, and so is "Tool.APP",
    // because the suffix is compared exactly.
    if (fileName.size() <= BundleLayout::applicationExtension.size() ||
        !fileName.ends_with(BundleLayout::applicationExtension)) {
        RefuseBundle("output " + Quoted(options.output.string()) + " must be named NAME.app");
    }
    plan.name = fileName.substr(0, fileName.size() - BundleLayout::applicationExtension.size());
    checkMacName(plan.name, "bundle name");

    std::set<std::string> names;
    const fs::path* launched = nullptr;
    // Set before the Info.plist is read, so that checkAuthorInfo can replace this default with the
    // author's launch key.
    plan.launchName =
        options.launchName.empty() ? ItemName(options.resources.front()) : options.launchName;
    if (!options.infoPlist.empty()) {
        plan.authorInfo = ReadAuthorInfoPlist(options.infoPlist);
        checkAuthorInfo(plan.authorInfo.get(), options, plan);
    }
    for (const fs::path& resource : options.resources) {
        std::error_code error;
        // symlink_status judges a link by itself, so here a link counts as existing even when its
        // target does not.
        if (!fs::exists(fs::symlink_status(resource, error))) {
            RefuseBundle(Quoted(resource.string()) + " does not exist");
        }
        std::string name = ItemName(resource);
        // "a/run" and "b/run" are refused because ItemName gives both the name "run" in the
        // bundle.
        if (!names.insert(name).second) {
            RefuseBundle("two resources are named " + Quoted(name));
        }
        if (name == plan.launchName) {
            launched = &resource;
        }
    }
    if (launched == nullptr) {
        RefuseBundle("no resource is named " + Quoted(plan.launchName));
    }
    // Checked only after the loop, so a launch name that matches no resource is reported as that
    // and not as a bad name.
    checkMacName(plan.launchName, "program name");
    checkLaunchedItem(*launched);
    plan.resources = PlanResourceCopies(options.resources, plan.warnings);
    CheckDesktopOptions(options.desktop);
    // An icon whose file name equals a resource's name is refused just like two resources of one
    // name.
    if (!options.desktop.icon.empty() && names.contains(ItemName(options.desktop.icon))) {
        RefuseBundle("two resources are named " + Quoted(ItemName(options.desktop.icon)));
    }
    plan.desktop = options.desktop;
    plan.documentTypes = ReadDocumentTypes(options.documents);
    // A resource's file is never taken for an icon: its name is held without one.
    std::map<std::string, fs::path> taken;
    for (const std::string& name : names) {
        taken.emplace(name, fs::path());
    }
    if (!options.desktop.icon.empty()) {
        taken[ItemName(options.desktop.icon)] = options.desktop.icon;
    }
    NameTypeIcons(plan.documentTypes, taken);
    plan.documents = options.documents;

    const std::optional<std::string> authorIdentifier =
        plan.authorInfo ? StringKey(plan.authorInfo.get(), kInfoIdentifierKey) : std::nullopt;
    // --identifier comes first, then the author's key, then a name derived from the bundle's name.
    plan.identifier = !options.identifier.empty() ? options.identifier
                      : authorIdentifier          ? *authorIdentifier
                                                  : defaultIdentifier(plan.name);
    // What appbundle register would refuse is refused here, by the same rule.
    if (!IsBundleIdentifier(plan.identifier)) {
        RefuseBundle(BundleIdentifierProblem(plan.identifier) +
                     (options.identifier.empty() ? " (" kInfoIdentifierKey " in " +
                                                       Quoted(options.infoPlist.string()) + ")"
                                                 : std::string(" (--identifier)")));
    }
    plan.launcher = findLauncher(options.launcher, toolPath);

    std::error_code error;
    // Existing output is refused unless --force is given. Listing skips the check, and a dangling
    // link at the output counts as existing.
    if (!options.listLibraries && fs::exists(fs::symlink_status(plan.output, error))) {
        if (!options.force) {
            RefuseBundle(Quoted(plan.output.string()) + " exists (use --force to replace it)");
        }
        plan.replaceOutput = true;
    }
    // The launcher may not be ELF; then it is left out of the machine check and of the library
    // search.
    const std::optional<ElfFile> launcher = ReadElfFile(plan.launcher);
    const std::vector<BundledElf> resources = elfResources(plan);
    // Mixed machines are refused before any library is searched. floorOfCopies must come after
    // planLibraries, because it reads plan.libraries.
    floorOfResources(plan, resources, launcher);
    planLibraries(plan, options, filesToFollow(plan, launcher, resources, options.bundleLibraries));
    floorOfCopies(plan, options, launcher);
    return plan;
}
