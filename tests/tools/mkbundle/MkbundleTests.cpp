// The bundle tool, run as users run it.

#include "LaunchSupport.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Joins `times` copies of `text`; a count of zero or less gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// Checks execute permission for this process with access(), which follows links.
bool isExecutable(const fs::path& path) { return access(path.c_str(), X_OK) == 0; }

// Each test gets a fresh scratch folder holding the probe program and notes.txt. mkbundle runs
// with that folder as its current folder, so bare operands such as "probe" resolve there.
class MkbundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyProbe(temp.path() / "probe");
        WriteFile(temp.path() / "notes.txt", "notes\n");
    }

    ProgramRun mkbundle(const std::vector<std::string>& arguments) {
        return RunProgram(APPINTERFACE_MKBUNDLE_PATH, temp.path(), arguments);
    }

    ScratchFolder temp;
};

struct RefusalCase {
    const char* what;
    std::vector<std::string> arguments;
    const char* reason; // part of the one line on standard error
};

TEST_F(MkbundleTest, RefusesWithOneLineAndWritesNothing) {
    // A file without execute permission, for the "is not executable" refusal.
    WriteFile(temp.path() / "plain", "not a program\n");
    // A link to an absolute path that does not exist, given as the program.
    fs::create_symlink("/no/such/program", temp.path() / "gone");
    fs::create_directories(temp.path() / "data");
    // A relative link that fails because missing.txt is not in data.
    fs::create_symlink("missing.txt", temp.path() / "data" / "dead");
    fs::create_directories(temp.path() / "looping" / "sub");
    // sub/back points at looping itself, so following links inside looping would go round for
    // ever.
    fs::create_symlink(temp.path() / "looping", temp.path() / "looping" / "sub" / "back");
    // A program for a machine no test machine is.
    CopyForMachine(temp.path() / "probe", temp.path() / "foreign", EM_S390);
    fs::copy_file(temp.path() / "probe", temp.path() / "needy");
    // patchelf adds a needed library that no machine has, so the program is valid but the bundle
    // could not start.
    ASSERT_EQ(RunProgram("/usr/bin/patchelf", temp.path(),
                         {"--add-needed", "libnot-on-this-machine.so.1", "needy"})
                  .status,
              0);
    // In the 64-letter case, each \xC3\xA9 is two UTF-8 bytes but one Mac Roman byte, which makes
    // 64, one over the limit.
    const RefusalCase cases[] = {
        {"missing program", {"-o", "Out.app", "absent"}, "'absent' does not exist"},
        {"launch name among no resource",
         {"--launch", "other", "-o", "Out.app", "probe"},
         "no resource is named 'other'"},
        {"program not executable", {"-o", "Out.app", "plain"}, "is not executable"},
        {"bundle name outside Mac Roman",
         {"-o", "\xE4\xB8\x96.app", "probe"},
         "has '\xE4\xB8\x96' (U+4E16), which Mac Roman lacks: a name may hold"},
        {"bundle name of 64 Mac Roman bytes",
         {"-o", repeated("\xC3\xA9", 64) + ".app", "probe"},
         "longer than 63 bytes"},
        {"output not named .app", {"-o", "Out", "probe"}, "must be named NAME.app"},
        {"no output", {"probe"}, "no output bundle"},
        {"unknown option", {"--frobnicate", "-o", "Out.app", "probe"}, "unknown option"},
        {"launcher not found",
         {"--launcher", "absent-launcher", "-o", "Out.app", "probe"},
         "launcher 'absent-launcher' not found"},
        {"localized name without a language",
         {"--localized-name", "Hallo", "-o", "Out.app", "probe"},
         "is not LANG=NAME"},
        {"localized name with a path for a language",
         {"--localized-name", "../de=Hallo", "-o", "Out.app", "probe"},
         "is not LANG=NAME"},
        {"category that is no application category",
         {"--category", "Game", "-o", "Out.app", "probe"},
         "is not public.app-category.NAME"},
        {"missing icon", {"--icon", "absent.png", "-o", "Out.app", "probe"}, "is not a file"},
        {"program a dangling link",
         {"-o", "Out.app", "gone"},
         "'gone' is a link to '/no/such/program', which does not exist"},
        {"a dangling link in a resource folder",
         {"-o", "Out.app", "probe", "data"},
         "'data/dead' is a link to 'missing.txt', which does not exist"},
        {"a link to a folder that holds it",
         {"-o", "Out.app", "probe", "looping"},
         "'looping/sub/back' leads back to a folder that holds it"},
        {"a program for another machine than the launcher's",
         {"-o", "Out.app", "foreign"},
         "'foreign' is for s390x and '"},
        {"a bundle whose program would not start: a library nowhere",
         {"-o", "Out.app", "needy"},
         "the bundle would not start, so it is not written: libnot-on-this-machine.so.1, "
         "which Resources/needy needs, is not on this machine"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run = mkbundle(c.arguments);

        // Any nonzero exit counts; the exact status is not part of this check.
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0);
        // A refusal prints nothing to standard output.
        EXPECT_EQ(run.output, "");
        // rfind from position 0 checks the prefix only.
        EXPECT_EQ(run.errors.rfind("mkbundle: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        // Exactly one line: its only newline is its last character.
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        // No .app may exist in any form, partial or whole, after a refusal.
        for (const auto& entry : fs::directory_iterator(temp.path())) {
            EXPECT_NE(entry.path().extension(), ".app") << entry.path();
        }
    }
}

TEST_F(MkbundleTest, KeepsAnExistingOutputUnlessForced) {
    fs::create_directory(temp.path() / "Out.app");
    WriteFile(temp.path() / "Out.app" / "keep", "mine");

    // Without --force the existing folder and its contents stay as they were.
    ProgramRun refused = mkbundle({"-o", "Out.app", "probe"});
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.errors.find("use --force"), std::string::npos) << refused.errors;
    EXPECT_EQ(ReadFile(temp.path() / "Out.app" / "keep"), "mine");

    // --force replaces the folder as a whole: keep is gone, not merged with the new contents.
    ProgramRun forced = mkbundle({"--force", "-o", "Out.app", "probe"});
    EXPECT_EQ(forced.status, 0) << forced.errors;
    EXPECT_FALSE(fs::exists(temp.path() / "Out.app" / "keep"));
    EXPECT_TRUE(fs::exists(temp.path() / "Out.app" / "Contents" / "Info.plist"));
}

TEST_F(MkbundleTest, NameLimitCountsMacRomanBytes) {
    // 63 letters of two UTF-8 bytes each are 63 bytes in Mac Roman.
    std::string name = repeated("\xC3\xA9", 63);
    ProgramRun run = mkbundle({"-o", name + ".app", "probe"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The executable in MacOS takes the bundle's name, all 63 letters of it.
    EXPECT_TRUE(isExecutable(temp.path() / (name + ".app") / "Contents" / "MacOS" / name));
}

struct LinkedProgramCase {
    const char* what;
    const char* given; // the program, as given to mkbundle
};

// Programs are often installed as links (alternatives, versioned names): the
// bundle holds the program itself, under the link's name, and starts it once
// moved elsewhere with the original gone.
TEST_F(MkbundleTest, ProgramGivenAsALinkIsCopiedUnderTheLinksName) {
    // The probe writes its record to the path this variable names.
    setenv(probeMarkerVariable, (temp.path() / "probe-ran").c_str(), 1);
    // Paired with WaitForAdopted below, which reports the probe that the launcher starts.
    AdoptOrphans();
    const LinkedProgramCase cases[] = {
        {"a link", "bin/probe"},
        {"a link to a link", "bin/current"},
    };
    for (const LinkedProgramCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilt on every pass, since the pass before removed real and bin.
        fs::create_directories(temp.path() / "real");
        fs::create_directories(temp.path() / "bin");
        fs::copy_file(temp.path() / "probe", temp.path() / "real" / "probe-1.0");
        // bin/probe is one link away from the file; bin/current is two, through bin/probe.
        fs::create_symlink("../real/probe-1.0", temp.path() / "bin" / "probe");
        fs::create_symlink("probe", temp.path() / "bin" / "current");
        // The link's own name, "probe" or "current", never probe-1.0.
        const std::string name = fs::path(c.given).filename();

        ProgramRun made = mkbundle({"-o", "Out.app", c.given});
        ASSERT_EQ(made.status, 0) << made.errors;
        // With the originals gone and the bundle moved, a launch can succeed only from the
        // bundle's own copy.
        fs::remove_all(temp.path() / "real");
        fs::remove_all(temp.path() / "bin");
        fs::create_directories(temp.path() / "elsewhere");
        const fs::path bundle = temp.path() / "elsewhere" / "Out.app";
        fs::rename(temp.path() / "Out.app", bundle);
        const fs::path item = bundle / "Contents" / "Resources" / name;
        // symlink_status does not follow links, so a link in the bundle would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(item)));
        EXPECT_TRUE(isExecutable(item));

        // Removed so a record from the pass before cannot satisfy this one.
        fs::remove(temp.path() / "probe-ran");
        ProgramRun opened = RunProgram(bundle / "Contents" / "MacOS" / "Out", temp.path());
        int status = -1;
        EXPECT_EQ(opened.status, 0);
        ASSERT_TRUE(WaitForAdopted(status).has_value());
        // The probe records the path it ran from, which must be the copy inside the moved bundle.
        EXPECT_EQ(ReadProbeRecord(temp.path() / "probe-ran")["program"], item.string());
        fs::remove_all(temp.path() / "elsewhere");
    }
}

// Inside a resource folder a relative link that stays inside stays a link;
// any other link becomes a copy of what it names.
TEST_F(MkbundleTest, LinksInAResourceFolderStayInsideIt) {
    // Targets are resolved against each link's folder. up reaches data/file.txt and self reaches
    // data itself, so both stay inside. out and absolute both reach notes.txt outside data.
    const fs::path data = temp.path() / "data";
    fs::create_directories(data / "sub");
    WriteFile(data / "file.txt", "inside\n");
    fs::create_symlink("file.txt", data / "beside");
    fs::create_symlink("../file.txt", data / "sub" / "up");
    fs::create_symlink("../notes.txt", data / "out");
    fs::create_symlink(temp.path() / "notes.txt", data / "absolute");
    fs::create_symlink("sub", data / "folder");
    fs::create_symlink("../../data", data / "sub" / "self");

    ProgramRun made = mkbundle({"-o", "Out.app", "probe", "data"});
    ASSERT_EQ(made.status, 0) << made.errors;
    const fs::path copy = temp.path() / "Out.app" / "Contents" / "Resources" / "data";
    struct Expected {
        const char* path;
        const char* linkTo; // null: a file of its own holding `text`
        const char* text;
    };
    // folder and sub/self name folders, so there is no text to compare.
    const Expected expected[] = {
        {"beside", "file.txt", "inside\n"}, {"sub/up", "../file.txt", "inside\n"},
        {"folder", "sub", nullptr},         {"sub/self", "../../data", nullptr},
        {"out", nullptr, "notes\n"},        {"absolute", nullptr, "notes\n"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.path);
        if (e.linkTo != nullptr) {
            ASSERT_TRUE(fs::is_symlink(copy / e.path));
            EXPECT_EQ(fs::read_symlink(copy / e.path), e.linkTo);
        } else {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copy / e.path)));
        }
        if (e.text != nullptr) {
            EXPECT_EQ(ReadFile(copy / e.path), e.text);
        }
    }
}

TEST_F(MkbundleTest, MadeBundleLaunchesItsProgram) {
    fs::path marker = temp.path() / "probe-ran";
    setenv(probeMarkerVariable, marker.c_str(), 1);
    AdoptOrphans();

    // --launch names the resource to start, which Info.plist records as ZQLaunchApp.
    ProgramRun made = mkbundle({"--launch", "probe", "--identifier", "org.example.hello", "-o",
                                "Hello.app", "probe", "notes.txt"});
    ASSERT_EQ(made.status, 0) << made.errors;
    // A successful build prints nothing on either stream.
    EXPECT_EQ(made.output + made.errors, "");

    fs::path contents = temp.path() / "Hello.app" / "Contents";
    Plist info = ReadPlist(contents / "Info.plist");
    ASSERT_TRUE(info);
    // Name and executable come from Hello.app without its extension.
    EXPECT_EQ(StringValue(info, "CFBundleExecutable"), "Hello");
    EXPECT_EQ(StringValue(info, "CFBundleName"), "Hello");
    EXPECT_EQ(StringValue(info, "CFBundleIdentifier"), "org.example.hello");
    EXPECT_EQ(StringValue(info, "CFBundlePackageType"), "APPL");
    EXPECT_EQ(StringValue(info, "ZQLaunchApp"), "probe");
#ifdef APPINTERFACE_LAUNCHER_SELF_CONTAINED
    EXPECT_EQ(ReadFile(contents / "MacOS" / "Hello"), ReadFile(APPINTERFACE_LAUNCHER_PATH));
#endif
    EXPECT_TRUE(isExecutable(contents / "Resources" / "probe"));
    EXPECT_EQ(ReadFile(contents / "Resources" / "notes.txt"), "notes\n");

    // Starting the bundle's executable must start probe from Resources, as the probe's record
    // shows.
    ProgramRun opened = RunProgram(contents / "MacOS" / "Hello", temp.path());
    int status = -1;
    std::optional<pid_t> probe = WaitForAdopted(status);
    EXPECT_EQ(opened.status, 0);
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(ReadProbeRecord(marker)["program"], (contents / "Resources" / "probe").string());
}

} // namespace
