// appbundle check: why a bundle would start nothing on this machine, one line
// each, and open refusing such a bundle instead of a launch that does nothing.

#include "AppbundleSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <gnu/libc-version.h>
#include <sys/wait.h>

#include <functional>
#include <sstream>

namespace {

// A soname no machine has, so the loader finds no file by it; the tests add it as a needed library
// with patchelf and expect check to name it.
constexpr const char* missingLibrary = "libnot-on-this-machine.so.1";

// Builds the string array that ZQArchitectures holds, one entry per name, in the order given;
// SetInfoValue then takes the array.
plist_t architectures(const std::vector<std::string>& names) {
    plist_t array = plist_new_array();
    for (const std::string& name : names) {
        plist_array_append_item(array, plist_new_string(name.c_str()));
    }
    return array;
}

// patchelf makes one change a run: each pair of arguments is a run.
void patchElf(const fs::path& file, const std::vector<std::string>& arguments) {
    // Steps two arguments at a time, so {"--set-rpath", p, "--add-needed", l} is two runs of
    // patchelf: first the path is set, then the library is added. With an odd count, min caps the
    // last slice, and that run gets one argument.
    for (std::size_t at = 0; at < arguments.size(); at += 2) {
        const std::vector<std::string> change(
            arguments.begin() + at, arguments.begin() + std::min(at + 2, arguments.size()));
        std::vector<std::string> all = change;
        all.push_back(file.string());
        const ProgramRun run = RunProgram("/usr/bin/patchelf", file.parent_path(), all);
        // An ASSERT in a void helper returns from the helper only: a failed change skips the later
        // pairs, and the test is marked failed but goes on.
        ASSERT_EQ(run.status, 0) << run.errors;
    }
}

// A shared library any machine that runs these tests has: the one this
// program reads property lists with.
fs::path someLibrary() {
    // dladdr finds the loaded object that holds plist_new_dict's address and fills dli_fname with
    // that file's path; a zero return means no object holds it, and the EXPECT marks the test
    // failed.
    Dl_info info{};
    EXPECT_NE(dladdr(reinterpret_cast<void*>(&plist_new_dict), &info), 0);
    // canonical resolves any link in that path, so callers get the library file itself to copy and
    // patch.
    return fs::canonical(info.dli_fname);
}

// getline drops each '\n', and a final newline adds no empty entry: "a\nb\n" gives {"a", "b"},
// which compares directly with expected lines written without newlines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Marked as built for s390, which no machine that runs these tests is.
void spoilMachine(const fs::path& file) { CopyForMachine(file, file, EM_S390); }

// Every occurrence of `from` in the file replaced by `to`, of the same length.
// Whether `from` was there to replace.
bool replaceBytes(const fs::path& file, const std::string& from, const std::string& to) {
    // The search resumes after each replacement, so text just put in is never matched again.
    // Because `to` has the length of `from`, every offset in the file stays the same; "GLIBC_2.34"
    // to "GLIBC_9.34" changes only the version the binary asks for.
    std::string bytes = ReadFile(file);
    bool found = false;
    for (std::size_t at = 0; (at = bytes.find(from, at)) != std::string::npos; at += to.size()) {
        bytes.replace(at, from.size(), to);
        found = true;
    }
    // The file is written back even when `from` was absent; the return value tells callers whether
    // the change took.
    WriteFile(file, bytes);
    return found;
}

// makeBundle's bundles start the probe from Contents/Resources/probe, the path item returns; check
// runs appbundle check on one bundle path.
class CheckTest : public AppbundleTest {
protected:
    ProgramRun check(const fs::path& bundle) const { return appbundle({"check", bundle.string()}); }
    static fs::path item(const fs::path& bundle) {
        return bundle / "Contents" / "Resources" / "probe";
    }
    static void writeInfoPlist(const fs::path& bundle,
                               const std::vector<std::pair<std::string, std::string>>& entries) {
        // Replaces Info.plist whole with an XML dictionary of just these string entries, so every
        // key mkbundle wrote is gone.
        WritePlist(bundle / "Contents" / "Info.plist", StringDictionary(entries), PlistFormat::xml);
    }
};

// One way to spoil a freshly made bundle, and the fragment that check's single line on standard
// error must contain.
struct DefectCase {
    const char* what;
    std::function<void(const fs::path& bundle)> spoil;
    const char* line; // part of the one line on standard error
};

// Each case spoils a new bundle named Spoilt and expects status 1, its fragment, the "appbundle: "
// prefix and exactly one newline, at the very end. The good bundle first shows that an unspoilt
// bundle passes with no output at all.
TEST_F(CheckTest, SaysWhatWouldStopTheLaunchOneLineEach) {
    const DefectCase cases[] = {
        {"Info.plist missing", [](const fs::path& b) { fs::remove(b / "Contents" / "Info.plist"); },
         "Contents/Info.plist is missing: make the bundle again"},
        {"Info.plist a folder",
         [](const fs::path& b) {
             // A folder now stands where Info.plist was, so the path exists but cannot be read as
             // a file, and the expected line differs from the one for a missing Info.plist.
             fs::remove(b / "Contents" / "Info.plist");
             fs::create_directory(b / "Contents" / "Info.plist");
         },
         "Contents/Info.plist cannot be read"},
        {"Info.plist damaged",
         [](const fs::path& b) { WriteFile(b / "Contents" / "Info.plist", "<plist><dict><key>"); },
         "cannot be read as a property list"},
        {"no launch key",
         [](const fs::path& b) {
             // The new Info.plist has an executable and an identifier but no ZQLaunchApp, the key
             // whose absence check reports.
             writeInfoPlist(
                 b, {{"CFBundleExecutable", "Probe"}, {"CFBundleIdentifier", "org.example.probe"}});
         },
         "has no ZQLaunchApp key"},
        {"launch name outside Mac Roman",
         [](const fs::path& b) {
             // "a\xC5\x82x" is the UTF-8 for 'a', U+0142, 'x'; the expected line shows the
             // character both as itself and as its code point.
             writeInfoPlist(b, {{"CFBundleExecutable", "Probe"}, {"ZQLaunchApp", "a\xC5\x82x"}});
         },
         "has '\xC5\x82' (U+0142), which Mac Roman lacks"},
        {"no Resources folder",
         [](const fs::path& b) { fs::remove_all(b / "Contents" / "Resources"); },
         "Contents/Resources is missing"},
        {"item missing", [](const fs::path& b) { fs::remove(item(b)); },
         "Resources/probe, the item to start, is missing"},
        {"item not executable",
         [](const fs::path& b) { fs::permissions(item(b), fs::perms::owner_read); },
         "Resources/probe is not executable"},
        {"item a dangling link",
         [](const fs::path& b) {
             fs::remove(item(b));
             // The link names a path absent here. The expected advice says mkbundle copies the
             // file a link names, so only a bundle made before that change holds such a link.
             fs::create_symlink("/etc/alternatives/no-such-probe", item(b));
         },
         "Resources/probe is a link to '/etc/alternatives/no-such-probe', which does not exist "
         "on this machine: make the bundle again; mkbundle now copies the file a link names"},
        {"item for another machine", [](const fs::path& b) { spoilMachine(item(b)); },
         "Resources/probe is a program for s390x, not for this machine"},
        {"item for another machine, as Info.plist says",
         [](const fs::path& b) {
             // Info.plist also names s390x, and the expected line is then the bundle's stated
             // machines rather than the item's header. It stops at "is " because this machine's
             // name follows.
             spoilMachine(item(b));
             SetInfoValue(b, "ZQArchitectures", architectures({"s390x"}));
         },
         "the bundle is for s390x, and this machine is "},
        {"Info.plist naming other machines",
         [](const fs::path& b) {
             // The item is left as built, so only the listed machines, none of them this one, make
             // check fail; the line keeps the list's order.
             SetInfoValue(b, "ZQArchitectures", architectures({"s390x", "riscv64"}));
         },
         "the bundle is for s390x, riscv64, and this machine is "},
        {"machines that are not names",
         [](const fs::path& b) { SetInfoValue(b, "ZQArchitectures", plist_new_uint(64)); },
         "ZQArchitectures in Contents/Info.plist is not a list of machine names"},
        {"a C library newer than this machine's",
         [](const fs::path& b) {
             // 99.1 is above the glibc of any machine running these tests; the line stops before
             // this machine's version, which varies.
             SetInfoValue(b, "ZQMinimumGlibcVersion", plist_new_string("99.1"));
         },
         "the bundle needs the C library (glibc) 99.1 or later, and this machine has "},
        {"a C library newer than this machine's, which the item shows too",
         [](const fs::path& b) {
             // Both the floor and the item's own symbol versions now ask for 9.34, yet the case
             // still expects a single line that carries the floor's wording.
             replaceBytes(item(b), "GLIBC_2.34", "GLIBC_9.34");
             SetInfoValue(b, "ZQMinimumGlibcVersion", plist_new_string("9.34"));
         },
         "the bundle needs the C library (glibc) 9.34 or later"},
        {"a floor that is no version",
         [](const fs::path& b) {
             // "2.x" does not parse as a version, and that is reported rather than compared.
             SetInfoValue(b, "ZQMinimumGlibcVersion", plist_new_string("2.x"));
         },
         "ZQMinimumGlibcVersion in Contents/Info.plist is not a version number"},
        {"a library the loader does not find",
         [](const fs::path& b) {
             // A single patchelf change, run directly: the item gains a needed library that the
             // loader will not find.
             ASSERT_EQ(RunProgram("/usr/bin/patchelf", b,
                                  {"--add-needed", missingLibrary, item(b).string()})
                           .status,
                       0);
         },
         "libnot-on-this-machine.so.1, which Resources/probe needs, is not on this machine"},
        {"a C library version this machine lacks",
         [](const fs::path& b) { replaceBytes(item(b), "GLIBC_2.34", "GLIBC_9.34"); },
         "Resources/probe needs version GLIBC_9.34 of libc.so.6, which this machine's '"},
        {"a script whose interpreter is missing",
         [](const fs::path& b) {
             // The item becomes a script whose #! line names an absent interpreter; owner_all
             // makes it executable, so the interpreter is the only fault.
             fs::remove(item(b));
             WriteFile(item(b), "#!/no/such/shell -e\necho hello\n");
             fs::permissions(item(b), fs::perms::owner_all);
         },
         "Resources/probe is a script for '/no/such/shell', which is not on this machine"},
    };
    // Made in work() like the spoilt bundles, so a clean bundle is shown to pass before any case
    // is judged.
    const ProgramRun good = check(makeBundle(work(), "Good"));
    EXPECT_EQ(ExitStatus(good), 0) << good.errors;
    EXPECT_EQ(good.errors, "");
    for (const DefectCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bundle = makeBundle(work(), "Spoilt");
        c.spoil(bundle);
        const ProgramRun run = check(bundle);
        EXPECT_EQ(ExitStatus(run), 1);
        EXPECT_NE(run.errors.find(c.line), std::string::npos) << run.errors;
        EXPECT_TRUE(run.errors.starts_with("appbundle: ")) << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "not one line: " << run.errors;
        // Removing the bundle lets the next case make Spoilt again in the same folder.
        fs::remove_all(bundle);
    }
}

// Has a %s for whichever files need the library; filled puts them in.
constexpr const char* x11Line =
    "appbundle: the X11 client library (libX11.so.99), which %s, is not on this machine, and "
    "bundles leave it to the system: install your distribution's X11 libraries";
// The damaged-bundle line, also with a %s; libgone.so.1 is the library the cases make a file look
// for in Frameworks.
constexpr const char* damagedLine =
    "appbundle: Frameworks/libgone.so.1, which %s, is missing from the bundle and not on this "
    "machine either: the bundle is damaged; copy it again from where it came, or make it again "
    "with mkbundle --bundle-libraries (if it was made to leave libgone.so.1 to the system, "
    "install that instead)";

// Replaces the first "%s" only, with neededBy; both templates hold exactly one.
std::string filled(const char* line, const std::string& neededBy) {
    std::string text = line;
    return text.replace(text.find("%s"), 2, neededBy);
}

// Unlike DefectCase, `lines` is the whole of standard error, split into lines and compared
// exactly.
struct MissingCase {
    const char* what;
    std::function<void(const fs::path& item, const fs::path& frameworks)> spoil;
    std::vector<std::string> lines; // the whole of standard error
};

// One line a missing library, however many files need it and by whatever path
// the loader reaches them, with the advice that fits: a base-system library is
// the system's to install, a library a file looks for in Frameworks and that is
// gone from there means a damaged bundle.
TEST_F(CheckTest, OneLineForEachMissingLibraryWithAdviceThatFits) {
    // Relative to the item in Contents/Resources, this reaches Contents/Frameworks.
    const std::string toFrameworks = "$ORIGIN/../Frameworks";
    const MissingCase cases[] = {
        {"a base-system library the system lacks",
         [](const fs::path& item, const fs::path&) {
             // libX11.so.99 matches no installed file, and check treats an X11 client library as
             // the system's to provide.
             patchElf(item, {"--add-needed", "libX11.so.99"});
         },
         {filled(x11Line, "Resources/probe needs")}},
        {"a library the program looks for in Frameworks, gone from there",
         [&](const fs::path& item, const fs::path&) {
             // The RUNPATH points at Frameworks, which a plain makeBundle bundle lacks, so
             // libgone.so.1 reads as gone from the bundle.
             patchElf(item, {"--set-rpath", toFrameworks, "--add-needed", "libgone.so.1"});
         },
         {filled(damagedLine, "Resources/probe needs")}},
        {"a library nothing carries, in a bundle made without --bundle-libraries",
         [](const fs::path& item, const fs::path&) {
             // With no RUNPATH into Frameworks, the advice is to install the library or bundle it,
             // not that the bundle is damaged.
             patchElf(item, {"--add-needed", missingLibrary});
         },
         {"appbundle: libnot-on-this-machine.so.1, which Resources/probe needs, is not on this "
          "machine (the loader looked in the file's RUNPATH and the system's folders): install "
          "it, or make the bundle again with --bundle-libraries on a machine that has it"}},
        {"a carried library reached as Frameworks/ and as Resources/../Frameworks/",
         [&](const fs::path& item, const fs::path& frameworks) {
             // A real library copied into Frameworks needs libX11.so.99 and libgone.so.1; its
             // $ORIGIN RUNPATH makes libgone a Frameworks library. The probe reaches it through
             // Resources/../Frameworks. libX11 is needed by two files, so it gets one line with
             // "and 1 other file". libgone is needed by the carried library alone.
             const fs::path carried = frameworks / "libcarried.so.1";
             fs::create_directory(frameworks);
             fs::copy_file(someLibrary(), carried);
             patchElf(carried, {"--set-rpath", "$ORIGIN", "--add-needed", "libX11.so.99",
                                "--add-needed", "libgone.so.1"});
             patchElf(item, {"--set-rpath", toFrameworks, "--add-needed", "libcarried.so.1",
                             "--add-needed", "libX11.so.99"});
         },
         // The program named first, as the file a user knows.
         {filled(x11Line, "Resources/probe and 1 other file need"),
          filled(damagedLine, "Frameworks/libcarried.so.1 needs")}},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bundle = makeBundle(work(), "Spoilt");
        // The Frameworks path is passed even when no such folder exists; only the fourth case
        // creates it.
        c.spoil(item(bundle), bundle / "Contents" / "Frameworks");
        const ProgramRun run = check(bundle);
        EXPECT_EQ(ExitStatus(run), 1);
        // The order of lines matters: the X11 line comes before the damaged one.
        EXPECT_EQ(linesOf(run.errors), c.lines) << run.errors;
        fs::remove_all(bundle);
    }
}

// Versions the machine's C library lacks: one line for the library, its
// versions in order, however many files need them.
TEST_F(CheckTest, OneLineForEachLibraryLackingVersions) {
    const fs::path bundle = makeBundle(work(), "Future");
    const fs::path frameworks = bundle / "Contents" / "Frameworks";
    const fs::path carried = frameworks / "libcarried.so.1";
    // The bundle is fresh, so Frameworks and the copy do not already exist.
    fs::create_directory(frameworks);
    fs::copy_file(someLibrary(), carried);
    // The probe now needs the carried library, so the versions both files ask of libc.so.6 are
    // gathered into one line.
    patchElf(item(bundle),
             {"--set-rpath", "$ORIGIN/../Frameworks", "--add-needed", "libcarried.so.1"});
    // Lexical order would put 9.34 before 9.4. A sanitizer's build of the
    // probe asks for no memcpy of its own, so 9.14 is listed only when there.
    ASSERT_TRUE(replaceBytes(item(bundle), "GLIBC_2.34", "GLIBC_9.34"));
    const bool asksFor914 = replaceBytes(item(bundle), "GLIBC_2.14", "GLIBC_9.14");
    // Not asserted: the copied library may not ask for 2.34, and the expected list holds 9.34 in
    // any case because the probe asks for it.
    replaceBytes(carried, "GLIBC_2.34", "GLIBC_9.34");
    // The versions from both files are listed once each, in numeric order: 9.4, then 9.14 (only
    // when present), then 9.34.
    ASSERT_TRUE(replaceBytes(carried, "GLIBC_2.4", "GLIBC_9.4"));
    const std::string versions =
        asksFor914 ? "GLIBC_9.4, GLIBC_9.14, GLIBC_9.34" : "GLIBC_9.4, GLIBC_9.34";

    const ProgramRun run = check(bundle);
    EXPECT_EQ(ExitStatus(run), 1);
    EXPECT_TRUE(
        run.errors.starts_with("appbundle: Resources/probe and 1 other file need versions " +
                               versions + " of libc.so.6, which this machine's '"))
        << run.errors;
    // Between the start and the end of the line stands the path of this machine's libc, which
    // varies.
    EXPECT_TRUE(run.errors.ends_with("' lacks: build it against an older C library (on an older "
                                     "system), or run it on a newer one\n"))
        << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
}

// Expected whole, newline included, for an item whose library path uses $ORIGIN when /proc holds
// nothing.
constexpr const char* procLine =
    "appbundle: Resources/probe finds its libraries through $ORIGIN, which the loader works out "
    "from /proc, and /proc is not mounted here: mount it (mount -t proc proc /proc)\n";

struct ProcCase {
    const char* what;
    std::function<void(const fs::path& item)> spoil;
    std::string withProc;    // the whole of standard error
    std::string withoutProc; // the same, without /proc mounted
};

// The loader takes a program's $ORIGIN from /proc: without it mounted, check
// says so for a program that finds its libraries that way, and only then.
TEST_F(CheckTest, SaysWhenAProgramNeedsProcForItsOrigin) {
    // The run without /proc needs a mount namespace of its own.
    if (!CanUnshareMounts()) {
        GTEST_SKIP() << "unshare -m is not permitted here";
    }
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' runtime in appbundle cannot start without /proc";
#endif
    // MachineHere supplies this machine's name, so the line can be matched exactly in both runs.
    const std::string otherMachine = "appbundle: Resources/probe is a program for s390x, not for "
                                     "this machine (" +
                                     MachineHere() + "): bundle a build of it for this machine\n";
    const ProcCase cases[] = {
        {"a RUNPATH with $ORIGIN",
         [](const fs::path& item) {
             // patchelf's --set-rpath writes RUNPATH; the next case forces the older RPATH and the
             // braced ${ORIGIN} form, and both must be caught.
             patchElf(item, {"--set-rpath", "$ORIGIN/../Frameworks"});
         },
         "", procLine},
        {"an RPATH with ${ORIGIN}",
         [](const fs::path& item) {
             const ProgramRun run =
                 RunProgram("/usr/bin/patchelf", item.parent_path(),
                            {"--force-rpath", "--set-rpath", "${ORIGIN}/lib", item.string()});
             ASSERT_EQ(run.status, 0) << run.errors;
         },
         "", procLine},
        {"no $ORIGIN",
         [](const fs::path& item) {
             // An absolute path with no $ORIGIN needs nothing from /proc, so no line is expected
             // either way.
             patchElf(item, {"--set-rpath", "/opt/lib"});
         },
         "", ""},
        // Without /proc, the check still knows which machine this is.
        {"a program for another machine", [](const fs::path& item) { spoilMachine(item); },
         otherMachine, otherMachine},
    };
    for (const ProcCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bundle = makeBundle(work(), "Origin");
        c.spoil(item(bundle));
        const ProgramRun withProc = check(bundle);
        // Inside a private mount namespace, an empty tmpfs covers /proc for this run only. sh -c
        // gets "sh" as $0, appbundle as $1 and the bundle as $2. exec makes check's own status the
        // run's status.
        const ProgramRun withoutProc =
            RunProgram("/usr/bin/unshare", work(),
                       {"-m", "--propagation", "private", "sh", "-c",
                        "mount -t tmpfs none /proc && exec \"$1\" check \"$2\"", "sh",
                        APPINTERFACE_APPBUNDLE_PATH, bundle.string()});
        EXPECT_EQ(withProc.errors, c.withProc);
        EXPECT_EQ(withoutProc.errors, c.withoutProc);
        // Without /proc, the status is 1 exactly when a line is expected, and 0 for the cases that
        // expect none.
        EXPECT_EQ(ExitStatus(withoutProc), c.withoutProc.empty() ? 0 : 1);
        fs::remove_all(bundle);
    }
}

// As numbers: 2.9 is below 2.36; a list of machines need only hold this one.
TEST_F(CheckTest, AFloorThisMachineMeetsPasses) {
    // 2.9 would sort above 2.36 as text. 2.0 passes too, and this machine's own version passes, so
    // a floor equal to the machine's is met.
    for (const std::string floor : {"2.9", "2.0", gnu_get_libc_version()}) {
        SCOPED_TRACE(floor);
        const fs::path bundle = makeBundle(work(), "Old");
        SetInfoValue(bundle, "ZQMinimumGlibcVersion", plist_new_string(floor.c_str()));
        // s390x comes first, so check must look through the whole list rather than its first
        // entry.
        SetInfoValue(bundle, "ZQArchitectures", architectures({"s390x", MachineHere()}));
        const ProgramRun run = check(bundle);
        EXPECT_EQ(ExitStatus(run), 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        fs::remove_all(bundle);
    }
}

TEST_F(CheckTest, FindsABundleByNameAsOpenDoes) {
    makeBundle(work(), "Named");
    // A bare name, with no path, found by the same lookup open uses; the bundle was made in
    // work().
    const ProgramRun run = appbundle({"check", "Named"});
    EXPECT_EQ(ExitStatus(run), 0) << run.errors;
    // An unknown name fails with status 1 and a message naming it.
    const ProgramRun absent = appbundle({"check", "Absent"});
    EXPECT_EQ(ExitStatus(absent), 1);
    EXPECT_NE(absent.errors.find("no application named 'Absent'"), std::string::npos)
        << absent.errors;
}

// The launcher stays quiet on a bundle that starts nothing; open says why
// instead, and starts nothing either.
TEST_F(CheckTest, OpenRefusesABundleThatWouldStartNothing) {
    const fs::path bundle = makeBundle(work(), "Dead");
    fs::remove(item(bundle));
    fs::create_symlink("/no/such/probe", item(bundle));

    // The bundle's own launcher in Contents/MacOS exits 0 and prints nothing, even though its item
    // is a dangling link.
    const ProgramRun launcher = RunProgram(bundle / "Contents" / "MacOS" / "Dead", work());
    EXPECT_EQ(ExitStatus(launcher), 0);
    EXPECT_EQ(launcher.errors, "");

    const ProgramRun opened = appbundle({"open", bundle.string()});
    EXPECT_EQ(ExitStatus(opened), 1);
    EXPECT_NE(opened.errors.find("Resources/probe is a link to '/no/such/probe'"),
              std::string::npos)
        << opened.errors;
    // status starts at -1 and is only filled if a child was adopted.
    int status = -1;
    // WaitForAdopted returning no value means open started no process; the absent marker shows the
    // probe never ran.
    EXPECT_FALSE(WaitForAdopted(status).has_value());
    EXPECT_FALSE(fs::exists(marker()));
}

TEST_F(CheckTest, OpenRefusesABundleForANewerCLibrary) {
    const fs::path bundle = makeBundle(work(), "Future");
    SetInfoValue(bundle, "ZQMinimumGlibcVersion", plist_new_string("99.1"));
    const ProgramRun opened = appbundle({"open", bundle.string()});
    EXPECT_EQ(ExitStatus(opened), 1);
    // The whole message is compared, ending with the advice open gives; this machine's glibc
    // version sits in the middle.
    EXPECT_EQ(opened.errors, "appbundle: the bundle needs the C library (glibc) 99.1 or later, "
                             "and this machine has " +
                                 std::string(gnu_get_libc_version()) +
                                 ": open it on a newer system, or bundle a build of its program "
                                 "made on an older one\n");
    int status = -1;
    EXPECT_FALSE(WaitForAdopted(status).has_value());
    EXPECT_FALSE(fs::exists(marker()));
}

// A real program installed through a link, with many libraries: its bundle
// starts here; with a library gone from Frameworks, and hidden from the
// system (a mount namespace), check names the file that needs it.
TEST_F(CheckTest, RealProgramWithALibraryTakenAway) {
    const fs::path convert = "/usr/bin/convert";
    if (!fs::exists(convert)) {
        GTEST_SKIP() << "imagemagick is not installed";
    }
    if (!CanUnshareMounts()) {
        GTEST_SKIP() << "unshare -m is not permitted here";
    }
    const fs::path bundle = work() / "Conv.app";
    // --bundle-libraries copies the program's libraries into Contents/Frameworks; the check that
    // follows expects Resources/convert to be a file, not the link /usr/bin/convert may be.
    const ProgramRun made =
        RunProgram(APPINTERFACE_MKBUNDLE_PATH, work(),
                   {"--bundle-libraries", "-o", bundle.string(), convert.string()});
    ASSERT_EQ(ExitStatus(made), 0) << made.errors;
    EXPECT_FALSE(fs::is_symlink(bundle / "Contents" / "Resources" / "convert"));
    const ProgramRun good = check(bundle);
    EXPECT_EQ(ExitStatus(good), 0) << good.errors;

    const fs::path frameworks = bundle / "Contents" / "Frameworks";
    fs::path taken;
    // If several names start with libMagickCore, the last one the iteration yields is taken.
    for (const fs::directory_entry& entry : fs::directory_iterator(frameworks)) {
        if (entry.path().filename().string().starts_with("libMagickCore")) {
            taken = entry.path();
        }
    }
    ASSERT_FALSE(taken.empty()) << "no libMagickCore in Frameworks";
    const std::string name = taken.filename();
    fs::remove(taken);
    // Every file of that name on the loader's paths hidden, as on a machine without it.
    const ProgramRun hidden =
        RunProgram("/usr/bin/unshare", work(),
                   {"-m", "--propagation", "private", "sh", "-c",
                    "for f in $(/sbin/ldconfig -p | sed -n \"s/.*$2 .*=> //p\"); do "
                    "mount --bind /dev/null \"$f\" || exit 9; done; exec \"$1\" check \"$3\"",
                    "sh", APPINTERFACE_APPBUNDLE_PATH, name, bundle.string()});
    EXPECT_TRUE(WIFEXITED(hidden.status) && WEXITSTATUS(hidden.status) == 1) << hidden.errors;
    // One line, however many of the bundle's files need it.
    EXPECT_TRUE(hidden.errors.starts_with("appbundle: Frameworks/" + name +
                                          ", which Resources/convert and "))
        << hidden.errors;
    EXPECT_NE(hidden.errors.find("the bundle is damaged"), std::string::npos) << hidden.errors;
    EXPECT_EQ(hidden.errors.find('\n'), hidden.errors.size() - 1) << hidden.errors;
}

} // namespace
