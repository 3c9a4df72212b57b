// Bundles that carry shared libraries: with --bundle-libraries the program's,
// so that a bundle opens on a machine that lacks them; never libplist, which
// the launcher has linked in. Run with the real tools: mkbundle, patchelf, the loader.

#include "LaunchSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>

namespace {

// Built by the tests' CMakeLists into one folder, where they find each other
// through $ORIGIN: the program needs the first library, which needs the second.
const fs::path privateProgram = APPINTERFACE_PRIVATE_PROGRAM_PATH;
const fs::path firstLibrary = APPINTERFACE_FIRST_LIBRARY_PATH;
const fs::path secondLibrary = APPINTERFACE_SECOND_LIBRARY_PATH;
const fs::path baseOnlyProgram = APPINTERFACE_BASE_ONLY_PROGRAM_PATH;
const fs::path sharedTailProgram = APPINTERFACE_SHARED_TAIL_PROGRAM_PATH;
const fs::path sharedTailLibrary = APPINTERFACE_SHARED_TAIL_LIBRARY_PATH;
const fs::path xcbUtilProgram = APPINTERFACE_XCB_UTIL_PROGRAM_PATH;

const std::string firstName = firstLibrary.filename();
const std::string secondName = secondLibrary.filename();
// The library that the launcher has linked in, and base libraries.
const std::string plistName = "libplist-2.0.so.3";
const std::string baseNames[] = {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2"};

std::set<std::string> fileNames(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        names.insert(entry.path().filename());
    }
    return names;
}

// Every file of a bundle by its path inside it, with its bytes.
std::map<std::string, std::string> contentsOf(const fs::path& bundle) {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(bundle)) {
        contents[entry.path().lexically_relative(bundle)] =
            entry.is_regular_file() ? ReadFile(entry.path()) : "(folder)";
    }
    return contents;
}

// The objects whose initialisers the loader ran, from its LD_DEBUG=libs output.
std::set<fs::path> initialisedObjects(const fs::path& debugOutput) {
    std::set<fs::path> objects;
    std::istringstream lines(ReadFile(debugOutput));
    const std::string marker = "calling init: ";
    std::string line;
    while (std::getline(lines, line)) {
        if (std::size_t at = line.find(marker); at != std::string::npos) {
            objects.insert(fs::path(line.substr(at + marker.size())).lexically_normal());
        }
    }
    return objects;
}

// The copy of the system's libplist that this test program loaded.
fs::path systemLibplist() {
    Dl_info info{};
    EXPECT_NE(dladdr(reinterpret_cast<void*>(&plist_new_dict), &info), 0);
    return fs::canonical(info.dli_fname);
}

class BundledLibrariesTest : public WatchedLaunchTest {
protected:
    void SetUp() override {
        WatchedLaunchTest::SetUp();
        fs::create_directory(tree());
        for (const fs::path& file :
             {privateProgram, firstLibrary, secondLibrary, baseOnlyProgram}) {
            fs::copy_file(file, tree() / file.filename());
        }
    }

    /// A developer's build: the fixture programs and libraries, copied.
    fs::path tree() const { return temp.path() / "tree"; }

    ProgramRun mkbundle(const std::vector<std::string>& arguments) {
        return RunProgram(APPINTERFACE_MKBUNDLE_PATH, work(), arguments);
    }
};

struct MadeBundle {
    const char* what;
    std::function<fs::path()> make; // answers the bundle
};

// The first case's bundle comes from the fixture's copied build and the second from the build's
// CMake function; each is then copied elsewhere, checked for what it carries and started with the
// loader tracing which objects it initialised.
TEST_F(BundledLibrariesTest, CopiedElsewhereTheProgramRunsOnTheBundlesLibraries) {
    const MadeBundle cases[] = {
        {"mkbundle --bundle-libraries, the build removed afterwards",
         [this] {
             // The program is given by its path in tree(), so the libraries mkbundle follows are
             // the copies there and never the build's originals.
             ProgramRun made = mkbundle(
                 {"--bundle-libraries", "-o", "Private.app", (tree() / privateProgram.filename())});
             EXPECT_EQ(made.status, 0) << made.errors;
             // Only the copies get their new RUNPATH.
             for (const fs::path& original : {privateProgram, firstLibrary}) {
                 EXPECT_EQ(ReadFile(tree() / original.filename()), ReadFile(original))
                     << original.filename() << " changed outside the bundle";
             }
             // With tree() gone, the program's old $ORIGIN folder no longer holds the libraries,
             // so a run that succeeds must have found them in the bundle.
             fs::remove_all(tree());
             return work() / "Private.app";
         }},
        {"appinterface_add_bundle with BUNDLE_LIBRARIES",
         [] { return fs::path(APPINTERFACE_MADE_BY_CMAKE_PATH); }},
    };
    // Each case rebuilds "elsewhere" and drops the marker, so neither case can pass on the other's
    // bundle or probe record.
    for (const MadeBundle& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path elsewhere = temp.path() / "elsewhere";
        fs::remove_all(elsewhere);
        fs::remove(marker());
        fs::create_directory(elsewhere);
        fs::path bundle = elsewhere / "Private.app";
        // The bundle is copied, not moved, so the one the CMake build made stays where the build
        // put it.
        fs::copy(c.make(), bundle, fs::copy_options::recursive);
        fs::path frameworks = bundle / "Contents" / "Frameworks";
        // The bundle must carry the two private libraries, but never libplist nor any base
        // library.
        std::set<std::string> carried = fileNames(frameworks);
        for (const std::string& name : {firstName, secondName}) {
            EXPECT_TRUE(carried.contains(name)) << name;
        }
        EXPECT_FALSE(carried.contains(plistName));
        for (const std::string& name : baseNames) {
            EXPECT_FALSE(carried.contains(name)) << name;
        }

        fs::path debugOutput = temp.path() / "loader";
        // These are set in the test's own environment so that the launched processes inherit them;
        // the loader appends ".<pid>" to LD_DEBUG_OUTPUT for each process it writes about.
        setenv("LD_DEBUG", "libs", 1);
        setenv("LD_DEBUG_OUTPUT", debugOutput.c_str(), 1);
        ProgramRun opened = RunProgram(bundle / "Contents" / "MacOS" / "Private", work());
        // Unset straight after the run so that later runs in this process are not traced.
        unsetenv("LD_DEBUG");
        unsetenv("LD_DEBUG_OUTPUT");
        int status = -1;
        // The launcher starts the program as another process; WaitForAdopted answers that
        // process's pid and fills in its exit status.
        std::optional<pid_t> program = WaitForAdopted(status);
        EXPECT_EQ(opened.status, 0) << opened.errors;
        ASSERT_TRUE(program.has_value());
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadProbeRecord(marker())["sum"], "3");
        std::set<fs::path> loaded =
            initialisedObjects(debugOutput.string() + "." + std::to_string(*program));
        for (const std::string& name : {firstName, secondName}) {
            // The paths are built from the moved bundle, so a match shows that the libraries came
            // from its Frameworks folder.
            EXPECT_TRUE(loaded.contains(frameworks / name)) << name;
        }
    }
}

// A label and a function that makes a bundle and answers the path of its launcher.
struct NamespaceCase {
    const char* what;
    std::function<fs::path()> make; // answers the bundle's launcher
};

// The system's libplist unreadable, as on a machine without it: a bundle that
// mkbundle makes, and a launcher put alone into a bundle, start their program.
TEST_F(BundledLibrariesTest, LauncherStartsWhereTheSystemHasNoLibplist) {
    std::string why;
    // Mount namespaces are needed to hide libplist from one process alone; where they cannot be
    // made, the test is skipped rather than failed.
    if (!CanUnshareMounts(&why)) {
        GTEST_SKIP() << "unshare -m is not permitted here: " << why;
    }
    CopyProbe(work() / "probe");
    const NamespaceCase cases[] = {
        {"made by mkbundle",
         [this] {
             // This is made without --bundle-libraries, so the launcher has to start without any
             // libplist.
             ProgramRun made = mkbundle({"-o", "Made.app", "probe"});
             EXPECT_EQ(made.status, 0) << made.errors;
             return work() / "Made.app" / "Contents" / "MacOS" / "Made";
         }},
        {"the launcher alone",
         [this] {
             fs::path bundle = MakeBundle(work(), "Bare");
             CopyProbe(bundle / "Contents" / "Resources" / "probe");
             // A bundle made by hand: the plist names the launcher's own file and, under
             // ZQLaunchApp, the probe it starts.
             WritePlist(
                 bundle / "Contents" / "Info.plist",
                 StringDictionary({{"CFBundleExecutable", "Bare"}, {"ZQLaunchApp", "probe"}}),
                 PlistFormat::xml);
             return bundle / "Contents" / "MacOS" / "Bare";
         }},
    };
    for (const NamespaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(marker());
        // In a private mount namespace, /dev/null is bound over the file that systemLibplist()
        // found, so only this shell and the launcher it execs lose libplist; "sh" becomes $0, the
        // library path $1 and the launcher $2. If the mount fails, && stops before the exec and
        // the status is not 0. c.make() runs here, while the arguments are built and before
        // unshare starts.
        ProgramRun run = RunProgram("/usr/bin/unshare", work(),
                                    {"-m", "--propagation", "private", "sh", "-c",
                                     "mount --bind /dev/null \"$1\" && exec \"$2\"", "sh",
                                     systemLibplist().string(), c.make().string()});
        int status = -1;
        EXPECT_EQ(run.status, 0) << run.errors;
        ASSERT_TRUE(WaitForAdopted(status).has_value());
        // The probe's record shows that the program was started and adopted with libplist out of
        // reach.
        EXPECT_EQ(ReadProbeRecord(marker())["adopted"], "1");
    }
}

// The names in listed must appear in the output and those in notListed must not; warning is
// compared with the whole of standard error, so its empty default requires silence.
struct ListCase {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> listed;
    std::vector<std::string> notListed;
    std::string warning = "";
};

TEST_F(BundledLibrariesTest, ListsWhatWouldBeCopiedAndWritesNothing) {
    // In the stem case, excluding libBundleFirst also drops the second library, because only the
    // first library needs it.
    const ListCase cases[] = {
        {"the program's libraries",
         {"--bundle-libraries"},
         {firstName, secondName},
         {plistName, baseNames[0], baseNames[1], baseNames[2]}},
        {"without --bundle-libraries, none", {}, {}, {plistName, firstName}},
        {"a library left out by its file name",
         {"--bundle-libraries", "--exclude-library", secondName},
         {firstName},
         {secondName}},
        {"a library left out by its stem, with what only it needs",
         {"--bundle-libraries", "--exclude-library", "libBundleFirst"},
         {},
         {firstName, secondName}},
        {"the C library asked for, which cannot work",
         {"--bundle-libraries", "--include-library", "libc.so.6"},
         {firstName},
         {"libc.so.6"},
         "mkbundle: libc.so.6 is part of the C library, which only the machine's own copy can "
         "be: it is not copied (--include-library ignored)\n"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = c.options;
        // -o and a program are still given, to show that listing writes nothing even when a bundle
        // is named.
        arguments.insert(arguments.end(),
                         {"--list-libraries", "-o", "Out.app", tree() / privateProgram.filename()});
        ProgramRun run = mkbundle(arguments);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, c.warning);
        std::set<std::string> names;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            // Each line reads "<name> from <path>, needed by <path>", so the text before the first
            // space is the library's name.
            names.insert(line.substr(0, line.find(' ')));
        }
        for (const std::string& name : c.listed) {
            EXPECT_TRUE(names.contains(name)) << name << " in\n" << run.output;
        }
        for (const std::string& name : c.notListed) {
            EXPECT_FALSE(names.contains(name)) << name << " in\n" << run.output;
        }
        // Every case must leave work() empty: listing only reports.
        EXPECT_TRUE(fileNames(work()).empty());
    }
    // No bundle is named when only listing; "needed by" names the real file.
    fs::create_directory(tree() / "bin");
    // bin/program is a symlink to the program, and it is passed as "bin/../bin/program" with no
    // -o; the expected "needed by" paths are the real files in tree().
    fs::create_symlink("../" + privateProgram.filename().string(), tree() / "bin" / "program");
    ProgramRun run = mkbundle({"--bundle-libraries", "--list-libraries",
                               (tree() / "bin" / ".." / "bin" / "program").string()});
    EXPECT_EQ(run.status, 0) << run.errors;
    // For example: "libBundleFirst.so from <tree>/libBundleFirst.so, needed by
    // <tree>/<program>\n".
    EXPECT_NE(run.output.find(firstName + " from " + (tree() / firstName).string() +
                              ", needed by " + (tree() / privateProgram.filename()).string() +
                              "\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(secondName + " from " + (tree() / secondName).string() +
                              ", needed by " + (tree() / firstName).string() + "\n"),
              std::string::npos)
        << run.output;
}

// arrange breaks something before the run; options go before the common arguments.
struct RefusalCase {
    const char* what;
    std::function<void()> arrange;
    const char* reason; // part of the one line on standard error
    std::vector<std::string> options = {};
};

TEST_F(BundledLibrariesTest, RefusesWithOneLineAndWritesNothing) {
    // PATH is saved so that it can be restored after each case, since the patchelf case replaces
    // it.
    const std::string path = std::getenv("PATH");
    const RefusalCase cases[] = {
        {"a dependency not found", [this] { fs::remove(tree() / secondName); },
         "libBundleSecond.so, needed by '"},
        {"no patchelf to write the RUNPATHs",
         [this] {
             fs::create_directory(temp.path() / "empty");
             // A PATH holding only an empty folder leaves mkbundle without a patchelf to find.
             setenv("PATH", (temp.path() / "empty").c_str(), 1);
         },
         "patchelf"},
        {"a library to include that nothing needs",
         [] {},
         "--include-library 'libasound' names no library that the bundle's files need",
         {"--include-library", "libasound"}},
        {"a library to exclude that nothing needs",
         [] {},
         "--exclude-library 'libBundleFirst.so.2' names no library",
         {"--exclude-library", "libBundleFirst.so.2"}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--bundle-libraries", "-o", "Out.app",
                                           tree() / privateProgram.filename()});
        ProgramRun run = mkbundle(arguments);
        // PATH is restored right after the run, so later cases and tests find their tools again.
        setenv("PATH", path.c_str(), 1);
        // This puts back the library that the first case removed; skip_existing makes it do
        // nothing when the file is still there.
        fs::copy_file(secondLibrary, tree() / secondName, fs::copy_options::skip_existing);

        // A refusal must be a normal exit with status exactly 1, not a signal.
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.errors;
        // rfind with position 0 matches only at the start, so the message must begin with
        // "mkbundle: ".
        EXPECT_EQ(run.errors.rfind("mkbundle: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        // The first newline being the last character means exactly one line, ending in a newline.
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        EXPECT_TRUE(fileNames(work()).empty());
    }
}

// The warning names the file that needs the library in one line, also when
// the build's folder has a newline in its name.
TEST_F(BundledLibrariesTest, AllowMissingLeavesTheLibraryToTheSystem) {
    // "tree" is the fixture's build; the second folder is copied from it, so it has a newline in
    // its path.
    for (const std::string folder : {"tree", "new\nline"}) {
        SCOPED_TRACE(folder);
        const fs::path build = temp.path() / folder;
        if (build != tree()) {
            // With default options, fs::copy copies the folder's direct entries, and that is all
            // tree() holds.
            fs::copy(tree(), build);
        }
        fs::remove(build / secondName);
        // The last run's bundle is removed so that the carried set below comes from this run only.
        fs::remove_all(work() / "Out.app");
        ProgramRun run = mkbundle({"--bundle-libraries", "--allow-missing", "-o", "Out.app",
                                   build / privateProgram.filename()});
        EXPECT_EQ(run.status, 0) << run.errors;
        std::string shown = (build / firstName).string();
        // A newline in the path is shown as the two characters \n: ".../new\nline/..." keeps the
        // warning to one line.
        if (const std::size_t newline = shown.find('\n'); newline != std::string::npos) {
            shown.replace(newline, 1, "\\n");
        }
        EXPECT_EQ(run.errors, "mkbundle: " + secondName + ", needed by '" + shown +
                                  "', is not found: left to the system\n");
        std::set<std::string> carried = fileNames(work() / "Out.app" / "Contents" / "Frameworks");
        EXPECT_TRUE(carried.contains(firstName));
        EXPECT_FALSE(carried.contains(secondName));
    }
}

// With --bundle-libraries or without it, the same files with the same bytes.
TEST_F(BundledLibrariesTest, ProgramNeedingNoPrivateLibraryMakesTheSameBundle) {
    // This program needs only base libraries, so --bundle-libraries must find nothing to add.
    fs::path program = tree() / baseOnlyProgram.filename();
    fs::create_directory(work() / "plain");
    fs::create_directory(work() / "carrying");
    ProgramRun plain = mkbundle({"-o", "plain/Same.app", program});
    ProgramRun carrying = mkbundle({"--bundle-libraries", "-o", "carrying/Same.app", program});
    ASSERT_EQ(plain.status, 0) << plain.errors;
    ASSERT_EQ(carrying.status, 0) << carrying.errors;

    // contentsOf compares every path and every byte, folders included, so any extra file, folder
    // or rewritten byte makes the two maps differ.
    std::map<std::string, std::string> contents = contentsOf(work() / "plain" / "Same.app");
    EXPECT_EQ(contents, contentsOf(work() / "carrying" / "Same.app"));
    // The program is copied into Resources with its bytes unchanged.
    EXPECT_EQ(contents["Contents/Resources/" + baseOnlyProgram.filename().string()],
              ReadFile(program));
    EXPECT_FALSE(contents.contains("Contents/Frameworks/" + plistName));
}

// arrange prepares the build and answers the programs to bundle; refusal is null when a bundle
// must be made; made, if given, checks the bundle before it is moved.
struct AwkwardCase {
    const char* what;
    std::function<std::vector<std::string>()> arrange; // answers mkbundle's arguments
    const char* refusal; // part of the one line on standard error; null: made
    std::function<void(const fs::path& bundle)> made = {};
};

// Input that once made mkbundle hang, or ship a bundle that does not start;
// each is made (and the bundle, moved elsewhere with the build removed,
// starts its program) or refused with one line.
TEST_F(BundledLibrariesTest, AwkwardInputGivesAWorkingBundleOrARefusal) {
    const fs::path program = tree() / privateProgram.filename();
    const AwkwardCase cases[] = {
        {"a folder whose real name holds $ORIGIN",
         [&] {
             // The folder's real name holds the literal text $ORIGIN; tree() becomes a symlink to
             // it, and the program is given by the real path.
             const fs::path odd = temp.path() / "odd$ORIGIN";
             fs::rename(tree(), odd);
             fs::create_symlink(odd, tree());
             return std::vector<std::string>{odd / privateProgram.filename()};
         },
         nullptr},
        {"a FIFO named like the library, first on the RUNPATH",
         [&] {
             fs::create_directory(tree() / "pipes");
             // A FIFO blocks whoever opens it to read until a writer comes; the 30 second limit
             // below turns a hang into a failure.
             EXPECT_EQ(mkfifo((tree() / "pipes" / firstName).c_str(), 0600), 0);
             // The RUNPATH is set so that the pipes folder is searched before the program's own
             // folder.
             EXPECT_EQ(RunProgram("/usr/bin/patchelf", work(),
                                  {"--set-rpath", "$ORIGIN/pipes:$ORIGIN", program})
                           .status,
                       0);
             return std::vector<std::string>{program};
         },
         nullptr},
        {"a library whose RUNPATH ends a symbol's name",
         [&] {
             fs::copy_file(sharedTailProgram, tree() / sharedTailProgram.filename());
             fs::copy_file(sharedTailLibrary, tree() / sharedTailLibrary.filename());
             return std::vector<std::string>{tree() / sharedTailProgram.filename()};
         },
         nullptr,
         [](const fs::path& bundle) {
             const fs::path copy = bundle / "Contents/Frameworks" / sharedTailLibrary.filename();
             // nm -D lists the copy's dynamic symbols; the name must be intact after the copy's
             // RUNPATH was rewritten.
             const ProgramRun symbols = RunProgram("/usr/bin/nm", bundle, {"-D", copy});
             EXPECT_NE(symbols.output.find(" AnswerFromSharedtail\n"), std::string::npos)
                 << symbols.output;
         }},
        {"a need given as an absolute path",
         [&] {
             // The program's need for the first library is replaced by that library's absolute
             // path in tree().
             EXPECT_EQ(RunProgram("/usr/bin/patchelf", work(),
                                  {"--replace-needed", firstName, tree() / firstName, program})
                           .status,
                       0);
             return std::vector<std::string>{program};
         },
         nullptr},
        {"a need given as an absolute path to nothing",
         [&] {
             // The need names an absolute path where no file exists, so mkbundle must refuse with
             // that path.
             EXPECT_EQ(RunProgram("/usr/bin/patchelf", work(),
                                  {"--replace-needed", firstName, "/no/such/" + firstName, program})
                           .status,
                       0);
             return std::vector<std::string>{program};
         },
         "/no/such/libBundleFirst.so, needed by '"},
        {"two programs whose libraries of one name come from two folders",
         [&] {
             // "other" holds separate copies of the libraries, so the two programs need two
             // different files named libBundleFirst.so.
             const fs::path other = tree() / "other";
             fs::create_directory(other);
             for (const fs::path& file : {privateProgram, firstLibrary, secondLibrary}) {
                 fs::copy_file(file, other / file.filename());
             }
             fs::rename(other / privateProgram.filename(), other / "second-program");
             return std::vector<std::string>{program, other / "second-program"};
         },
         "two libraries named libBundleFirst.so: '"},
        {"two programs whose libraries of one name are one file",
         [&] {
             const fs::path other = tree() / "other";
             fs::create_directory(other);
             fs::copy_file(privateProgram, other / "second-program");
             for (const fs::path& file : {firstLibrary, secondLibrary}) {
                 // Here other's libraries are symlinks to tree()'s files, so both programs need
                 // one file under one name, and the bundle is made.
                 fs::create_symlink(tree() / file.filename(), other / file.filename());
             }
             return std::vector<std::string>{program, other / "second-program"};
         },
         nullptr},
        {"a set-user-ID program",
         [&] {
             // Set-user-ID and set-group-ID are added to the tree's program; the check below
             // requires the bundle's copy to have neither.
             fs::permissions(program, fs::perms::set_uid | fs::perms::set_gid,
                             fs::perm_options::add);
             return std::vector<std::string>{program};
         },
         nullptr,
         [](const fs::path& bundle) {
             const fs::perms copied =
                 fs::status(bundle / "Contents/Resources" / privateProgram.filename())
                     .permissions();
             EXPECT_EQ(copied & (fs::perms::set_uid | fs::perms::set_gid), fs::perms::none);
         }},
    };
    for (const AwkwardCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a freshly copied build, since earlier cases rename, patch or
        // extend it.
        fs::remove_all(tree());
        fs::remove_all(temp.path() / "odd$ORIGIN");
        fs::remove_all(work() / "Out.app");
        fs::create_directory(tree());
        for (const fs::path& file : {privateProgram, firstLibrary, secondLibrary}) {
            fs::copy_file(file, tree() / file.filename());
        }
        std::vector<std::string> arguments{"--bundle-libraries", "-o", "Out.app"};
        // arrange runs only after the build has been rebuilt, so it changes this case's files
        // alone.
        const std::vector<std::string> resources = c.arrange();
        arguments.insert(arguments.end(), resources.begin(), resources.end());
        const ProgramRun run =
            RunProgram(APPINTERFACE_MKBUNDLE_PATH, work(), arguments, std::chrono::seconds(30));
        ASSERT_FALSE(run.killed) << "mkbundle hung";
        if (c.refusal != nullptr) {
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.errors;
            EXPECT_NE(run.errors.find(c.refusal), std::string::npos) << run.errors;
            EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
            // A refused run must leave no bundle behind.
            EXPECT_FALSE(fs::exists(work() / "Out.app"));
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.errors;
        if (c.made) {
            c.made(work() / "Out.app");
        }
        // The build gone and the bundle moved: the item starts on what it carries.
        fs::remove_all(tree());
        fs::remove_all(temp.path() / "odd$ORIGIN");
        const fs::path elsewhere = temp.path() / "elsewhere";
        fs::remove_all(elsewhere);
        fs::create_directory(elsewhere);
        fs::rename(work() / "Out.app", elsewhere / "Out.app");
        // The item is the bundle's copy of the first program given; with two programs it is the
        // tree's program.
        const fs::path item =
            elsewhere / "Out.app/Contents/Resources" / fs::path(resources.front()).filename();
        fs::remove(marker());
        // The item is started directly, so it must find its libraries through the RUNPATH that
        // mkbundle wrote into it.
        const ProgramRun started = RunProgram(item, work());
        EXPECT_EQ(started.status, 0) << started.errors;
    }
}

// An xcb-util library is not in the base system: many machines lack it.
TEST_F(BundledLibrariesTest, CarriesAnXcbUtilLibrary) {
    ProgramRun run = mkbundle({"--bundle-libraries", "--list-libraries", xcbUtilProgram});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The listing must name libxcb-icccm.so.4 as carried and must not name libxcb.so.1.
    EXPECT_NE(run.output.find("libxcb-icccm.so.4 from "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("libxcb.so.1 from "), std::string::npos) << run.output;
}

} // namespace
