/*
 * Checks a bundle against the machine it is run on and returns the problems a user would meet when
 * opening it, each message once. Checker first reads Contents/Info.plist through the
 * CoreFoundation bundle services and compares the stated glibc floor and machine names with this
 * machine. It then resolves the launch item as the launcher reads it, in Mac Roman, and checks
 * that item. Next it walks every regular ELF file in Contents that this machine can run and
 * resolves its needed libraries breadth first through LibrarySearch. Missing libraries and lacking
 * symbol versions are gathered along the way and reported last, one line per library. The
 * glibcSaid and architectureSaid flags set during the plist check keep per-file lines from
 * repeating it.
 */
#include "BundleCheck.h"

#include "BaseSystem.h"
#include "CFText.h"
#include "ElfFile.h"
#include "LibrarySearch.h"
#include "MacRomanName.h"
#include "Quoted.h"
#include "SystemFloor.h"

#include "AppInterface/BundleConventions.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

// Appended to each problem that only remaking the bundle cures.
constexpr const char* remake = "make the bundle again with mkbundle";
// The most the launcher converts: 255 bytes of Mac Roman and the NUL.
constexpr CFIndex launchNameBuffer = 256;
constexpr std::string_view interpreterMark = "#!";
// The loader reads a program's own folder, which $ORIGIN stands for, from here.
constexpr const char* ownExecutable = "/proc/self/exe";

// The machine names in the architectures key: an array of strings, or one.
std::optional<std::vector<std::string>> architecturesIn(CFTypeRef value) {
    // A single string counts as a one-name list, so "x86_64" and ["x86_64"] are checked the same
    // way.
    if (std::optional<std::string> one = UTF8Of(value)) {
        return std::vector{*one};
    }
    if (CFGetTypeID(value) != CFArrayGetTypeID()) {
        return std::nullopt;
    }
    const auto array = static_cast<CFArrayRef>(value);
    std::vector<std::string> names;
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        std::optional<std::string> name =
            UTF8Of(static_cast<CFTypeRef>(CFArrayGetValueAtIndex(array, i)));
        // One element that is not text makes the whole value unreadable, which systemMismatches
        // reports as not a list of machine names.
        if (!name) {
            return std::nullopt;
        }
        names.push_back(*name);
    }
    return names;
}

// Each field is set only when that part disagrees with this machine; lines() gives glibc before
// architecture and skips unset fields.
struct Mismatches {
    std::optional<std::string> glibc;
    std::optional<std::string> architecture;

    std::vector<std::string> lines() const {
        std::vector<std::string> said;
        for (const std::optional<std::string>& line : {glibc, architecture}) {
            if (line) {
                said.push_back(*line);
            }
        }
        return said;
    }
};

// An absent key gives no line, so a bundle that states no floor or no machines passes that part on
// any machine.
Mismatches systemMismatches(CFBundleRef bundle) {
    Mismatches found;
    if (CFTypeRef value =
            CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR(kMinimumGlibcVersionKey))) {
        const std::optional<std::string> floor = UTF8Of(value);
        const std::string running = RunningGlibcVersion();
        if (!floor || !IsVersionNumber(*floor)) {
            found.glibc = kMinimumGlibcVersionKey " in Contents/Info.plist is not a version "
                                                  "number such as 2.31: make the bundle again "
                                                  "with mkbundle";
        } else if (CompareVersions(*floor, running) > 0) {
            found.glibc = "the bundle needs the C library (glibc) " + *floor +
                          " or later, and this machine has " + running +
                          ": open it on a newer system, or bundle a build of its program made "
                          "on an older one";
        }
    }
    if (CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR(kArchitecturesKey))) {
        const std::optional<std::vector<std::string>> names = architecturesIn(value);
        const std::string running = RunningArchitecture();
        if (!names) {
            found.architecture = kArchitecturesKey " in Contents/Info.plist is not a list of "
                                                   "machine names: make the bundle again with "
                                                   "mkbundle";
        } else if (!names->empty() && std::ranges::find(*names, running) == names->end()) {
            std::string stated;
            for (const std::string& name : *names) {
                stated += (stated.empty() ? "" : ", ") + name;
            }
            found.architecture = "the bundle is for " + stated + ", and this machine is " +
                                 running +
                                 ": open it on such a machine, or bundle a build of "
                                 "its program for this one";
        }
    }
    return found;
}

class Checker {
public:
    // The real forms of Contents and Frameworks are worked out once, so paths the loader reached
    // through other routes can later be compared against them.
    explicit Checker(const fs::path& bundle)
        : bundle(bundle), contents(bundle / BundleLayout::contents),
          realContents(realPath(contents)),
          realFrameworks(realPath(bundle / BundleLayout::privateFrameworks)) {}

    std::vector<BundleProblem> check() {
        std::error_code error;
        // Without the folder nothing else can be read, so the check stops at this one problem.
        if (!fs::is_directory(bundle, error)) {
            problem(Quoted(bundle.string()) + " is not a bundle folder");
            return problems;
        }
        if (std::optional<fs::path> item = launchItem()) {
            checkItem(*item);
        }
        // Runs even when no launch item was found, so library problems still show for a bundle
        // whose Info.plist is broken.
        checkLibraries();
        // Reported only after every file has been followed, so each library gets one line naming
        // all the files that need it.
        sayLackingVersions();
        sayMissingLibraries();
        return problems;
    }

private:
    // A library the loader would not find, with every file that needs it.
    struct MissingLibrary {
        std::string name;
        std::vector<std::string> neededBy; // as shown, each once, the first found first
        bool expectedInFrameworks = false; // a file that needs it looks there
    };

    // Versions a library of this machine lacks, with every file that needs them.
    struct LackingVersions {
        std::string name;    // as the files that need it name it
        std::string library; // the file found, quoted
        std::vector<std::string> versions;
        std::vector<std::string> neededBy;
    };

    fs::path bundle;
    fs::path contents;
    fs::path realContents;
    fs::path realFrameworks;
    std::vector<MissingLibrary> missing;
    std::vector<LackingVersions> lackingVersions;
    std::vector<BundleProblem> problems;
    std::set<std::string> said;
    LibrarySearch search;
    bool glibcSaid = false;
    bool architectureSaid = false;

    // `said` holds every message given so far; a repeat reached by another path is dropped. The
    // flag marks the problem as a missing library in BundleProblem.
    void problem(const std::string& message, bool missingLibrary = false) {
        if (said.insert(message).second) {
            problems.push_back({message, missingLibrary});
        }
    }

    // weakly_canonical resolves the existing part of the path and normalises the rest. On error
    // the path is returned as given, so callers always get a path.
    static fs::path realPath(const fs::path& path) {
        std::error_code error;
        fs::path real = fs::weakly_canonical(path, error);
        return error ? path : real;
    }

    static std::string shownFrom(const fs::path& path, const fs::path& folder) {
        const fs::path relative = path.lexically_relative(folder);
        // A path outside the folder (its relative form begins with "..") or unrelated to it (an
        // empty relative form) is shown whole. For example, /b/Contents/Resources/x from
        // /b/Contents gives Resources/x, while /usr/lib/libz.so.1 stays as it is.
        return relative.empty() || *relative.begin() == ".." ? path.string() : relative.string();
    }

    // A path inside the bundle as users see it in the bundle: from Contents.
    std::string shown(const fs::path& path) const { return shownFrom(path, contents); }

    // A file as the loader reached it, by its one real path: a library in
    // Frameworks is reached as "Resources/../Frameworks/libx.so" too.
    std::string shownReal(const fs::path& path) const {
        return shownFrom(realPath(path), realContents);
    }

    // What the bundle states it needs of the system. When it says so, the
    // lines it would give again for each file are left out.
    void checkSystem(CFBundleRef reader) {
        // Must run before checkItem and checkLibraries, which read the flags set below. If
        // Info.plist is missing or unreadable, this step is never reached and both flags stay
        // false.
        const Mismatches found = systemMismatches(reader);
        for (const std::string& line : found.lines()) {
            problem(line);
        }
        glibcSaid = found.glibc.has_value();
        architectureSaid = found.architecture.has_value();
    }

    // The item the launcher would start, read as the launcher reads it: its
    // name from the bundle services, in Mac Roman.
    std::optional<fs::path> launchItem() {
        const fs::path infoPlist = bundle / BundleLayout::infoPlist;
        std::error_code error;
        const fs::file_status status = fs::status(infoPlist, error);
        if (!fs::exists(status)) {
            problem("Contents/Info.plist is missing: " + std::string(remake));
            return std::nullopt;
        }
        // access tests read permission for the real user and group, so a file that exists but
        // cannot be opened is told apart from a missing one.
        if (!fs::is_regular_file(status) || access(infoPlist.c_str(), R_OK) != 0) {
            problem("Contents/Info.plist cannot be read (it is not a readable file): " +
                    std::string(remake));
            return std::nullopt;
        }
        CFOwned<CFBundleRef> reader = BundleAt(bundle);
        if (!reader) {
            problem(Quoted(bundle.string()) + " is not a bundle folder");
            return std::nullopt;
        }
        checkSystem(reader.get());
        CFTypeRef value =
            CFBundleGetValueForInfoDictionaryKey(reader.get(), CFSTR(kBundleLaunchAppKey));
        if (value == nullptr) {
            // A property list that reads gives some key; a damaged one none.
            const bool readable =
                CFBundleGetIdentifier(reader.get()) != nullptr ||
                CFBundleGetValueForInfoDictionaryKey(reader.get(), CFSTR(kInfoExecutableKey));
            problem(readable ? "Contents/Info.plist has no " kBundleLaunchAppKey
                               " key naming the item in Resources to start: add it, or " +
                                   std::string(remake)
                             : "Contents/Info.plist cannot be read as a property list (damaged, "
                               "or larger than 1 MiB): " +
                                   std::string(remake));
            return std::nullopt;
        }
        const std::optional<std::string> name = UTF8Of(value);
        if (!name) {
            problem(kBundleLaunchAppKey " in Contents/Info.plist is not text: it must name the "
                                        "item in Resources to start");
            return std::nullopt;
        }
        // The buffer takes 255 bytes plus the NUL. CFStringGetCString fails when the converted
        // name does not fit. MacNameProblem's own reason is preferred when it gives one; otherwise
        // length is blamed.
        char macRoman[launchNameBuffer];
        const bool converts = CFStringGetCString(static_cast<CFStringRef>(value), macRoman,
                                                 launchNameBuffer, kCFStringEncodingMacRoman);
        if (std::optional<std::string> trouble = MacNameProblem(*name); trouble || !converts) {
            problem("the item to start, " + Quoted(*name) + ", " +
                    trouble.value_or("is longer than 255 bytes in Mac Roman") + ": rename it and " +
                    remake);
            return std::nullopt;
        }
        const fs::path resources = bundle / BundleLayout::resources;
        if (!fs::is_directory(resources, error)) {
            problem("Contents/Resources is missing: " + std::string(remake));
            return std::nullopt;
        }
        // Returned without checking that it exists, so checkItem can tell a missing item from the
        // other faults.
        return resources / *name;
    }

    void checkItem(const fs::path& item) {
        std::error_code error;
        // symlink_status comes first, so a dangling link is told apart from an item that is not
        // there at all.
        const fs::file_status own = fs::symlink_status(item, error);
        if (!fs::exists(own)) {
            problem(shown(item) + ", the item to start, is missing: put it there, or " + remake);
            return;
        }
        const fs::file_status status = fs::status(item, error);
        if (fs::is_symlink(own) && !fs::exists(status)) {
            problem(shown(item) + " is a link to " +
                    Quoted(fs::read_symlink(item, error).string()) +
                    ", which does not exist on this machine: make the bundle again; mkbundle "
                    "now copies the file a link names");
            return;
        }
        if (fs::is_directory(status)) {
            return; // an application bundle: the item's own check is its own
        }
        if (!fs::is_regular_file(status)) {
            problem(shown(item) + ", the item to start, is not a file or a bundle");
            return;
        }
        if (access(item.c_str(), X_OK) != 0) {
            problem(shown(item) + " is not executable: chmod +x it, or " + remake);
            return;
        }
        std::optional<ElfFile> elf = ReadElfFile(item);
        // Skipped when the plist check already said the bundle is for another machine, so the same
        // complaint does not come twice.
        if (elf && !thisMachine().canRun(*elf) && !architectureSaid) {
            problem(shown(item) + " is a program for " + ArchitectureName(*elf) +
                    ", not for this machine (" + ArchitectureName(thisMachine().self) +
                    "): bundle a build of it for this machine");
        }
        // When RUNPATH is present the loader ignores RPATH, so RPATH counts only when RUNPATH is
        // empty.
        if (elf && !procMounted() &&
            (usesOrigin(elf->runPath) || (elf->runPath.empty() && usesOrigin(elf->rPath)))) {
            problem(shown(item) +
                    " finds its libraries through $ORIGIN, which the loader works out from "
                    "/proc, and /proc is not mounted here: mount it (mount -t proc proc /proc)");
        }
        // A file that does not read as ELF is taken as a possible script.
        if (!elf) {
            checkInterpreter(item);
        }
    }

    // A script starts only when its interpreter is there.
    void checkInterpreter(const fs::path& item) {
        std::ifstream file(item);
        std::string line;
        // Only the first line is read; a file that does not begin with "#!" is not checked
        // further.
        if (!std::getline(file, line) || !line.starts_with(interpreterMark)) {
            return;
        }
        // Spaces after "#!" are allowed, as in "#! /bin/sh". The interpreter runs to the next
        // space or tab, so "#!/usr/bin/env python3" checks /usr/bin/env. With no later blank,
        // find_first_of gives npos and substr takes the rest of the line.
        const std::size_t start = line.find_first_not_of(" \t", interpreterMark.size());
        if (start == std::string::npos) {
            return;
        }
        const fs::path interpreter = line.substr(start, line.find_first_of(" \t", start) - start);
        if (access(interpreter.c_str(), X_OK) != 0) {
            problem(shown(item) + " is a script for " + Quoted(interpreter.string()) +
                    ", which is not on this machine: install it");
        }
    }

    struct Machine {
        ElfFile self;
        bool canRun(const ElfFile& file) const {
            // Only the ELF class (32 or 64 bit) and the machine field are compared.
            return file.elfClass == self.elfClass && file.machine == self.machine;
        }
    };

    static bool procMounted() {
        std::error_code error;
        // /proc/self/exe is a link only while /proc is mounted; if it cannot be found, /proc
        // counts as not mounted.
        return fs::is_symlink(fs::symlink_status(ownExecutable, error));
    }

    static bool usesOrigin(const std::string& path) {
        return path.find("$ORIGIN") != std::string::npos ||
               path.find("${ORIGIN}") != std::string::npos;
    }

    // This machine is the one this tool was built for; without /proc, the
    // file it was started as tells.
    static const Machine& thisMachine() {
        // Worked out once per process. If both reads fail, a default-constructed ElfFile is
        // compared against.
        static const Machine machine{[] {
            std::optional<ElfFile> self = ReadElfFile(ownExecutable);
            // AT_EXECFN in the auxiliary vector is the path the program was executed as, and it
            // can be read without /proc.
            const auto started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
            if (!self && started != nullptr) {
                self = ReadElfFile(started);
            }
            return self.value_or(ElfFile{});
        }()};
        return machine;
    }

    // Every ELF file of the bundle for this machine (links are not followed:
    // what they name is either in the bundle too or outside it).
    void checkLibraries() {
        std::error_code error;
        std::vector<fs::path> files;
        // An error ends the walk quietly and keeps the files found so far.
        for (auto entry = fs::recursive_directory_iterator(contents, error);
             !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
            // Links are skipped, so each file is followed once, under its own path.
            if (entry->is_regular_file(error) && !entry->is_symlink(error)) {
                files.push_back(entry->path());
            }
        }
        // Sorting before the stable partition keeps each group in path order, so the output does
        // not depend on the order in which the folder was read.
        std::ranges::sort(files);
        // The resources first: the program is the file a user knows, so the
        // lines name it first.
        const fs::path resources = bundle / BundleLayout::resources;
        // Iterators, not the range: clang 14 cannot form the subrange that the
        // range form returns over libstdc++ 12.
        std::stable_partition(files.begin(), files.end(), [&](const fs::path& file) {
            // lexically_relative is empty for unrelated paths and starts with ".." for paths
            // outside Resources; only the rest count as inside.
            return !file.lexically_relative(resources).empty() &&
                   *file.lexically_relative(resources).begin() != "..";
        });
        for (const fs::path& file : files) {
            std::optional<ElfFile> elf = ReadElfFile(file);
            // Non-ELF files and files for another machine are not followed.
            if (elf && thisMachine().canRun(*elf)) {
                followNeeds(file, std::move(*elf));
            }
        }
    }

    // One file the loader has taken in. `origin` is the folder $ORIGIN stands for in it, and
    // `loaderPath` holds the search folders it inherits from the file that needed it.
    struct Loaded {
        fs::path path;
        ElfFile elf;
        fs::path origin;
        std::vector<fs::path> loaderPath;
    };

    // As the loader loads a program: breadth first, each library once.
    void followNeeds(const fs::path& root, ElfFile rootElf) {
        std::error_code error;
        std::vector<Loaded> loaded{
            {root, std::move(rootElf), fs::canonical(root, error).parent_path(), {}}};
        std::set<std::string> known;
        // An index loop is used, and the needer is copied rather than referenced, because
        // push_back below can reallocate `loaded` while the loop is running.
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            const Loaded needer = loaded[i];
            const SearchFolders folders = FoldersFor(needer.elf, needer.origin, needer.loaderPath);
            for (const std::string& name : needer.elf.needed) {
                // A needed name containing a slash is a path and is tried there alone; any other
                // name is searched in the needer's own folders.
                std::optional<FoundLibrary> found = name.find('/') == std::string::npos
                                                        ? search.find(name, needer.elf, folders.own)
                                                        : LoadableLibrary(name, needer.elf);
                if (!found) {
                    noteMissing(name, needer.path, folders.own);
                    continue;
                }
                // Versions are checked for every needer, even when the library was queued already.
                // Only the first find of each name is queued for its own needs, as the loader
                // loads each library once.
                checkVersions(needer, name, *found);
                if (known.insert(name).second) {
                    loaded.push_back({found->path, std::move(found->elf),
                                      fs::absolute(found->path).parent_path(), folders.inherited});
                }
            }
        }
    }

    void checkVersions(const Loaded& needer, const std::string& name, const FoundLibrary& found) {
        const auto wanted = needer.elf.versionsNeeded.find(name);
        // A C library too old for the bundle was said once already.
        if (wanted == needer.elf.versionsNeeded.end() || (glibcSaid && IsCLibraryPart(name))) {
            return;
        }
        for (const std::string& version : wanted->second) {
            if (std::ranges::find(found.elf.versionsDefined, version) !=
                found.elf.versionsDefined.end()) {
                continue;
            }
            // The library is keyed by its real path, so a find through Resources/../Frameworks and
            // a direct find land in one group.
            const std::string library = Quoted(shownReal(found.path));
            auto lacking = std::ranges::find_if(lackingVersions, [&](const LackingVersions& l) {
                return l.name == name && l.library == library;
            });
            if (lacking == lackingVersions.end()) {
                // Each (name, library) pair gets one group; versions and needers are each recorded
                // once, in the order first found.
                lacking = lackingVersions.insert(lackingVersions.end(), {name, library, {}, {}});
            }
            addOnce(lacking->versions, OneLine(version));
            addOnce(lacking->neededBy, OneLine(shownReal(needer.path)));
        }
    }

    // A linear search keeps first-found order, which the problem lines follow.
    static void addOnce(std::vector<std::string>& list, const std::string& item) {
        if (std::ranges::find(list, item) == list.end()) {
            list.push_back(item);
        }
    }

    // GLIBC_2.9 before GLIBC_2.32; names of other forms as text.
    static bool versionBefore(const std::string& one, const std::string& other) {
        // Splits at the last underscore: "GLIBC_2.9" gives "GLIBC" and "2.9". Only when both
        // prefixes match and both tails are version numbers is the comparison numeric, so
        // GLIBC_2.9 comes before GLIBC_2.32 although "2.9" sorts after "2.32" as text. Other
        // names, such as GLIBC_PRIVATE, compare as text.
        const std::size_t oneMark = one.rfind('_');
        const std::size_t otherMark = other.rfind('_');
        if (oneMark == std::string::npos || otherMark == std::string::npos ||
            one.substr(0, oneMark) != other.substr(0, otherMark) ||
            !IsVersionNumber(one.substr(oneMark + 1)) ||
            !IsVersionNumber(other.substr(otherMark + 1))) {
            return one < other;
        }
        return CompareVersions(one.substr(oneMark + 1), other.substr(otherMark + 1)) < 0;
    }

    // "Resources/x needs", "Resources/x and 2 other files need".
    static std::string neededByPhrase(const std::vector<std::string>& neededBy) {
        // Both callers add a needer as soon as an entry is created, so the list is never empty
        // here. Three needers give "Resources/x and 2 other files need".
        const std::size_t others = neededBy.size() - 1;
        return neededBy.front() +
               (others == 0 ? " needs"
                            : " and " + std::to_string(others) +
                                  (others == 1 ? " other file" : " other files") + " need");
    }

    // One line for each library of this machine that lacks versions, however
    // many versions and files.
    void sayLackingVersions() {
        for (const LackingVersions& lacking : lackingVersions) {
            std::vector<std::string> sorted = lacking.versions;
            // Versions are sorted only for display; the stored order stays first-found.
            std::ranges::sort(sorted, versionBefore);
            std::string versions;
            for (const std::string& version : sorted) {
                versions += (versions.empty() ? "" : ", ") + version;
            }
            problem(neededByPhrase(lacking.neededBy) +
                    (lacking.versions.size() == 1 ? " version " : " versions ") + versions +
                    " of " + OneLine(lacking.name) + ", which this machine's " + lacking.library +
                    " lacks: " +
                    (IsCLibraryPart(lacking.name)
                         ? std::string("build it against an older C library (on an older "
                                       "system), or run it on a newer one")
                         : "make the bundle with --bundle-libraries, so that it carries the " +
                               OneLine(lacking.name) + " it was built with"));
        }
    }

    void noteMissing(const std::string& name, const fs::path& needer,
                     const std::vector<fs::path>& folders) {
        // Missing libraries are grouped by name alone, unlike lacking versions, since no file was
        // found to tell them apart.
        auto library = std::ranges::find(missing, name, &MissingLibrary::name);
        if (library == missing.end()) {
            library = missing.insert(missing.end(), {name, {}, false});
        }
        addOnce(library->neededBy, OneLine(shownReal(needer)));
        // A need given as a path is looked for there alone.
        library->expectedInFrameworks |= name.find('/') == std::string::npos &&
                                         std::ranges::any_of(folders, [&](const fs::path& folder) {
                                             return realPath(folder) == realFrameworks;
                                         });
    }

    // One line for each library, however many files need it, with what would
    // bring it back.
    void sayMissingLibraries() {
        for (const MissingLibrary& library : missing) {
            const std::string& name = library.name;
            const std::string neededBy = ", which " + neededByPhrase(library.neededBy);
            // A base-system kind wins over the Frameworks case, since bundles never carry those
            // libraries, so install advice is given instead.
            if (const BaseLibraryKind* kind = BaseSystemKind(name)) {
                problem(std::string(kind->what) + " (" + OneLine(name) + ")" + neededBy +
                            ", is not on this machine, and bundles leave it to the system: " +
                            kind->install,
                        true);
            } else if (library.expectedInFrameworks) {
                problem("Frameworks/" + OneLine(name) + neededBy +
                            ", is missing from the bundle and not on this machine either: the "
                            "bundle is damaged; copy it again from where it came, or make it "
                            "again with mkbundle --bundle-libraries (if it was made to leave " +
                            OneLine(name) + " to the system, install that instead)",
                        true);
            } else {
                problem(OneLine(name) + neededBy +
                            ", is not on this machine (the loader looked in the file's RUNPATH "
                            "and the system's folders): install it, or make the bundle again "
                            "with --bundle-libraries on a machine that has it",
                        true);
            }
        }
    }
};

} // namespace

// A fresh Checker per call, so the messages said by one check do not suppress those of the next.
std::vector<BundleProblem> CheckBundle(const fs::path& bundle) { return Checker(bundle).check(); }

std::vector<std::string> SystemMismatches(const fs::path& bundle) {
    CFOwned<CFBundleRef> reader = BundleAt(bundle);
    // A bundle that cannot be opened gives no lines here; CheckBundle is the one that reports
    // that.
    return reader ? systemMismatches(reader.get()).lines() : std::vector<std::string>{};
}
