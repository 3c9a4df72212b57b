// The floor a bundle states: the oldest C library its files run with and the
// machine they are for, as the files really need them (read here with
// objdump, apart from mkbundle's own reading), and the refusals that keep a
// promised floor and one machine a bundle.

#include "LaunchSupport.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <sys/wait.h>

#include <functional>

namespace {

const fs::path arc4randomProgram = APPINTERFACE_ARC4RANDOM_PROGRAM_PATH;
// Its GLIBCXX_ versions, as objdump reads them, are what --list-libraries must report while the
// bundle does not carry the C++ runtime.
const fs::path cxxProgram = APPINTERFACE_CXX_PROGRAM_PATH;
// A plain C program: as the launcher, it needs less than any program here.
const fs::path baseOnlyProgram = APPINTERFACE_BASE_ONLY_PROGRAM_PATH;
// Bundled with --bundle-libraries, so the real launcher and the copied libraries all count toward
// the measured floor.
const fs::path privateProgram = APPINTERFACE_PRIVATE_PROGRAM_PATH;
// The shared library that the machine test copies and marks for aarch64, so that one file in the
// bundle is for another machine.
const fs::path secondLibrary = APPINTERFACE_SECOND_LIBRARY_PATH;

// Drops trailing newlines and spaces so the pipeline's output compares as a bare version string;
// text with neither is returned as it came.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The highest version of `family` that the ELF file, or any under the
// folder, names in its dynamic symbols, as objdump shows them ("2.36" for GLIBC_).
std::string highestVersion(const fs::path& place, const std::string& family) {
    // The path goes in as $1 and the prefix as $2, so neither is spliced into the script.
    // objdump's errors are dropped, grep keeps each versioned name, sed strips the prefix, and
    // sort -Vu orders the numbers part by part and drops duplicates. tail then keeps the highest:
    // of 2.4 and 2.36 it keeps 2.36. With no match the result is empty.
    const ProgramRun run = RunProgram(
        "/bin/sh", fs::current_path(),
        {"-c",
         "find \"$1\" -type f -exec objdump -T {} + 2>/dev/null | grep -o \"$2[0-9][0-9.]*\" | "
         "sed \"s/^$2//\" | sort -Vu | tail -n 1",
         "sh", place.string(), family});
    return trimmed(run.output);
}

class GlibcFloorTest : public WatchedLaunchTest {
protected:
    ProgramRun mkbundle(const std::vector<std::string>& arguments) const {
        return RunProgram(APPINTERFACE_MKBUNDLE_PATH, work(), arguments);
    }
    // The launcher replaced by a program of old needs, so that the program
    // under test sets the floor.
    ProgramRun mkbundleOldLauncher(std::vector<std::string> arguments) const {
        // Put ahead of the caller's arguments. The launcher then needs no more of the C library
        // than a plain C program, so only the program under test can raise the floor.
        arguments.insert(arguments.begin(), {"--launcher", baseOnlyProgram.string()});
        return mkbundle(arguments);
    }
};

struct FloorCase {
    const char* what;
    std::vector<std::string> arguments; // before -o Out.app
    std::string expected;               // empty: only as objdump finds it
};

// For each case the test builds a bundle and measures the highest GLIBC_ version objdump finds in
// it. Info.plist must state that version, and it must name only this machine.
TEST_F(GlibcFloorTest, InfoPlistStatesWhatTheFilesReallyNeed) {
    const FloorCase cases[] = {
        {"a plain C program", {"--launcher", baseOnlyProgram, baseOnlyProgram}, ""},
        {"a program that needs arc4random",
         {"--launcher", baseOnlyProgram, arc4randomProgram},
         "2.36"},
        {"the real launcher, a program and its libraries, all copied",
         {"--bundle-libraries", privateProgram},
         ""},
    };
    for (const FloorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes the same path, so the bundle is removed at the end of each pass: a
        // leftover Out.app would be refused without --force.
        const fs::path bundle = work() / "Out.app";
        std::vector<std::string> arguments{"-o", bundle.string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = mkbundle(arguments);
        ASSERT_EQ(run.status, 0) << run.errors;

        const Plist info = ReadPlist(bundle / "Contents" / "Info.plist");
        // Measured over all of Contents, so the launcher in MacOS and any copied libraries count
        // as well as the program.
        const std::string real = highestVersion(bundle / "Contents", "GLIBC_");
        // Without this check, a bundle in which objdump finds nothing would compare an empty
        // string with the plist value.
        ASSERT_FALSE(real.empty());
        EXPECT_EQ(StringValue(info, "ZQMinimumGlibcVersion"), real);
        // Only the arc4random case pins a number, 2.36. The other cases depend on the C library of
        // the machine that built them.
        if (!c.expected.empty()) {
            EXPECT_EQ(real, c.expected);
        }
        // Exactly one entry: a bundle is for the machine the tests run on.
        EXPECT_EQ(StringArray(plist_dict_get_item(info.get(), "ZQArchitectures")),
                  std::vector{MachineHere()});
        fs::remove_all(bundle);
    }
}

TEST_F(GlibcFloorTest, ListsTheFloorWithTheFileAndSymbolThatSetIt) {
    // --list-libraries reports the floor without -o, so no bundle name is given here.
    ProgramRun run = mkbundleOldLauncher({"--list-libraries", arc4randomProgram});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The line names both the file and the exact versioned symbol that sets the floor.
    EXPECT_NE(run.output.find("glibc 2.36 or later: '" + arc4randomProgram.string() +
                              "' needs arc4random@GLIBC_2.36\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("machine " + MachineHere() + "\n"), std::string::npos) << run.output;

    // The C++ runtime's versions count while the system provides it, not
    // once the bundle carries it.
    const std::string cxxVersion = highestVersion(cxxProgram, "GLIBCXX_");
    run = mkbundleOldLauncher({"--list-libraries", cxxProgram});
    EXPECT_NE(run.output.find("libstdc++ with GLIBCXX_" + cxxVersion + " or later: '" +
                              cxxProgram.string() + "' needs "),
              std::string::npos)
        << run.output;
    // The C++ ABI versions are listed as a separate requirement.
    EXPECT_NE(run.output.find("libstdc++ with CXXABI_"), std::string::npos) << run.output;
    // With --bundle-libraries the bundle carries the C++ runtime, so no libstdc++ requirement may
    // be listed at all.
    run = mkbundleOldLauncher({"--list-libraries", "--bundle-libraries", cxxProgram});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output.find("libstdc++ with"), std::string::npos) << run.output;
}

struct PromiseCase {
    const char* floor;
    bool kept; // the arc4random program (2.36) is within it
};

// Versions compare as numbers: 2.4 is below 2.36, 2.100 above.
TEST_F(GlibcFloorTest, GlibcFloorRefusesABundleThatNeedsMore) {
    // 2.35.9 falls short of 2.36 by its second part, even though it has a third. A bare 3 exceeds
    // it by its first.
    const PromiseCase cases[] = {
        {"2.31", false}, {"2.4", false},  {"2.35.9", false},
        {"2.36", true},  {"2.100", true}, {"3", true},
    };
    for (const PromiseCase& c : cases) {
        SCOPED_TRACE(c.floor);
        const ProgramRun run =
            mkbundleOldLauncher({"--glibc-floor", c.floor, "-o", "Out.app", arc4randomProgram});
        if (c.kept) {
            EXPECT_EQ(run.status, 0) << run.errors;
            EXPECT_TRUE(fs::exists(work() / "Out.app"));
        } else {
            // Status 1 means a broken promise, unlike status 2 for a floor that is not a version
            // at all.
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.errors;
            // The whole standard error is this one line: the file, the symbol, the floor given and
            // what to do.
            EXPECT_EQ(run.errors, "mkbundle: '" + arc4randomProgram.string() +
                                      "' needs arc4random@GLIBC_2.36, above the floor of glibc " +
                                      c.floor +
                                      " (--glibc-floor): build it on a system with that C "
                                      "library, or raise the floor\n");
            EXPECT_FALSE(fs::exists(work() / "Out.app"));
        }
        // Cleared so the next kept case does not meet an existing Out.app.
        fs::remove_all(work() / "Out.app");
    }
    // A letter, an empty value, an empty part and a leading letter are each refused as the text of
    // the floor.
    for (const char* notAVersion : {"2.x", "", "2..31", "v2.31"}) {
        SCOPED_TRACE(notAVersion);
        const ProgramRun run =
            mkbundle({"--glibc-floor", notAVersion, "-o", "Out.app", baseOnlyProgram});
        // Status 2, the status of a usage refusal, not the status 1 of a broken floor.
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2) << run.errors;
        EXPECT_NE(run.errors.find("--glibc-floor takes a version such as 2.31"), std::string::npos)
            << run.errors;
    }
}

struct MachineCase {
    const char* what;
    std::function<std::vector<std::string>(const fs::path& foreign)> arguments;
    const char* foreignName;
};

TEST_F(GlibcFloorTest, FilesOfTwoMachinesAreRefused) {
    // The foreign file is tried once as a resource beside a native program, and once as the
    // program itself.
    const MachineCase cases[] = {
        {"a library of another machine among the resources",
         [](const fs::path& foreign) {
             return std::vector<std::string>{baseOnlyProgram.string(), foreign.string()};
         },
         "libforeign.so"},
        {"a program of another machine",
         [](const fs::path& foreign) { return std::vector<std::string>{foreign.string()}; },
         "foreign-program"},
    };
    for (const MachineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A name ending in .so takes the library as its source and any other name takes the plain
        // program, so both a library and a program are marked foreign.
        const fs::path source =
            std::string(c.foreignName).ends_with(".so") ? secondLibrary : baseOnlyProgram;
        const fs::path foreign = temp.path() / c.foreignName;
        // After this the copy claims aarch64, which the expected message names.
        CopyForMachine(source, foreign, EM_AARCH64);
        std::vector<std::string> arguments{"--bundle-libraries", "-o", "Out.app"};
        for (const std::string& argument : c.arguments(foreign)) {
            arguments.push_back(argument);
        }
        const ProgramRun run = mkbundle(arguments);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.errors;
        // An rfind from position 0 can match only at the start, so this checks that the message
        // opens with the foreign file and its machine.
        EXPECT_EQ(run.errors.rfind("mkbundle: '" + foreign.string() + "' is for aarch64 and '", 0),
                  0u)
            << run.errors;
        // The second file named must be for this machine.
        EXPECT_NE(
            run.errors.find("' for " + MachineHere() + ": a bundle holds the files of one machine"),
            std::string::npos)
            << run.errors;
        // The first newline is the last character, so the refusal is a single line.
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        EXPECT_FALSE(fs::exists(work() / "Out.app"));
    }
}

} // namespace
