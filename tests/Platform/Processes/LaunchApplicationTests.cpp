// LaunchApplication on its own: the checks of the block and the item, and the
// two ways of starting (beside the caller, in its place).

#include "AllocationFaults.h"
#include "LaunchSupport.h"

#include "AppInterface/ProcessLaunch.h"
#include "Files/Files.h"
#include "Processes/Processes.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace {

// Goes from path to FSRef to the FSSpec that LaunchApplication takes. Each step is checked with
// EXPECT, so a bad path fails the test while still returning a spec.
FSSpec specOf(const fs::path& path) {
    FSRef ref;
    FSSpec spec{};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr)
        << path;
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr)
        << path;
    return spec;
}

// The block the launcher fills in.
LaunchParamBlockRec launchBlock(FSSpec* spec, LaunchFlags flags) {
    // Zeroed first, so every field not set here (the parameters and the serial number it answers)
    // starts empty. extendedBlock and extendedBlockLen are the exact values the refusal cases show
    // are required.
    LaunchParamBlockRec block{};
    block.launchBlockID = extendedBlock;
    block.launchEPBLength = extendedBlockLen;
    block.launchControlFlags = flags;
    block.launchAppSpec = spec;
    return block;
}

// With launchContinue the application starts beside the caller and LaunchApplication returns.
// Without it, the caller itself becomes the application, as the last test shows.
constexpr LaunchFlags launcherFlags = launchContinue | launchNoFileFlags | launchUseMinimum;

class LaunchApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // probeMarkerVariable tells the probe where to write its record, here inside this test's
        // own scratch folder. probeAdopterVariable is cleared so that no outside setting carries
        // over.
        setenv(probeMarkerVariable, marker().c_str(), 1);
        unsetenv(probeAdopterVariable);
    }
    fs::path marker() const { return temp.path() / "probe-ran"; }
    ScratchFolder temp;
};

struct RefusalCase {
    const char* what;
    // Makes the item in the folder and spoils the block as the case needs.
    std::function<void(const fs::path& folder, FSSpec& spec, LaunchParamBlockRec& block)> arrange;
    OSErr expected;
};

TEST_F(LaunchApplicationTest, RefusesWithTheMacCode) {
    auto probeAt = [](const fs::path& path, FSSpec& spec) {
        CopyProbe(path);
        spec = specOf(path);
    };
    // Each case starts from a valid block, makes its item, and spoils one thing; the code that
    // spoiling must give is listed after it.
    const RefusalCase cases[] = {
        {"block id not extendedBlock",
         [&](const fs::path& folder, FSSpec& spec, LaunchParamBlockRec& block) {
             probeAt(folder / "probe", spec);
             block.launchBlockID = 0;
         },
         paramErr},
        {"block length not extendedBlockLen",
         [&](const fs::path& folder, FSSpec& spec, LaunchParamBlockRec& block) {
             probeAt(folder / "probe", spec);
             // The plain size of the record is not extendedBlockLen, so the length must match
             // exactly.
             block.launchEPBLength = sizeof(LaunchParamBlockRec);
         },
         paramErr},
        {"no FSSpec for the application",
         [&](const fs::path& folder, FSSpec& spec, LaunchParamBlockRec& block) {
             probeAt(folder / "probe", spec);
             block.launchAppSpec = nullptr;
         },
         paramErr},
        {"item gone",
         [&](const fs::path& folder, FSSpec& spec, LaunchParamBlockRec&) {
             probeAt(folder / "probe", spec);
             fs::remove(folder / "probe");
         },
         fnfErr},
        {"file not executable",
         [&](const fs::path& folder, FSSpec& spec, LaunchParamBlockRec&) {
             probeAt(folder / "probe", spec);
             // Only read and write for the owner, with no execute bit.
             fs::permissions(folder / "probe", fs::perms::owner_read | fs::perms::owner_write);
         },
         permErr},
        {"folder that is no bundle",
         [&](const fs::path& folder, FSSpec& spec, LaunchParamBlockRec&) {
             fs::create_directory(folder / "Plain");
             spec = specOf(folder / "Plain");
         },
         paramErr},
        {"bundle naming a missing executable",
         [&](const fs::path& folder, FSSpec& spec, LaunchParamBlockRec&) {
             // The MacOS folder exists, but the executable the plist names is not in it.
             fs::create_directories(folder / "Empty.app" / "Contents" / "MacOS");
             WritePlist(folder / "Empty.app" / "Contents" / "Info.plist",
                        StringDictionary({{"CFBundleExecutable", "absent"}}), PlistFormat::xml);
             spec = specOf(folder / "Empty.app");
         },
         fnfErr},
        {"bundle executable given as a path",
         [&](const fs::path& folder, FSSpec& spec, LaunchParamBlockRec&) {
             fs::create_directories(folder / "Escape.app" / "Contents");
             // The name in the plist is a path rather than a file name, and a probe exists in the
             // folder it climbs toward.
             CopyProbe(folder / "probe");
             WritePlist(folder / "Escape.app" / "Contents" / "Info.plist",
                        StringDictionary({{"CFBundleExecutable", "../../probe"}}),
                        PlistFormat::xml);
             spec = specOf(folder / "Escape.app");
         },
         paramErr},
        {"parameters of another event",
         [&](const fs::path& folder, FSSpec& spec, LaunchParamBlockRec& block) {
             probeAt(folder / "probe", spec);
             // Static because block.launchAppParameters points into this storage and is read after
             // arrange returns. Changing where.h makes the parameters no longer those of an
             // open-documents event.
             static auto parameters = ProcessLaunch::OpenDocumentsParameters({"a"});
             parameters.front().theMsgEvent.where.h = 0;
             block.launchAppParameters = parameters.data();
         },
         paramErr},
        {"documents not ending with a NUL",
         [&](const fs::path& folder, FSSpec& spec, LaunchParamBlockRec& block) {
             probeAt(folder / "probe", spec);
             static auto parameters = ProcessLaunch::OpenDocumentsParameters({"abc"});
             // The message is cut to the three bytes of "abc", so the document list no longer ends
             // with its NUL.
             parameters.front().messageLength = 3;
             block.launchAppParameters = parameters.data();
         },
         paramErr},
        {"file that is no program",
         [&](const fs::path& folder, FSSpec& spec, LaunchParamBlockRec&) {
             // The file is executable but holds only text, so it is refused as paramErr rather
             // than failing to run later.
             WriteFile(folder / "text", "just words\n");
             fs::permissions(folder / "text", fs::perms::owner_all);
             spec = specOf(folder / "text");
         },
         paramErr},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case, so items made by one case can't affect the next.
        ScratchFolder folder;
        FSSpec spec{};
        LaunchParamBlockRec block = launchBlock(&spec, launcherFlags);
        c.arrange(folder.path(), spec, block);

        EXPECT_EQ(LaunchApplication(&block), c.expected);
        int status;
        // With WNOHANG, waitpid answers -1 only when the test has no child at all, whether running
        // or exited, so any process the refused launch had started would show here.
        EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a process was started";
    }
    // A null block is refused before anything else is looked at.
    EXPECT_EQ(LaunchApplication(nullptr), paramErr);
}

TEST_F(LaunchApplicationTest, ContinueStartsBesideTheCallerAndNamesTheProcess) {
    CopyProbe(temp.path() / "probe");
    FSSpec spec = specOf(temp.path() / "probe");
    LaunchParamBlockRec block = launchBlock(&spec, launcherFlags);

    ASSERT_EQ(LaunchApplication(&block), noErr);

    // The serial number carries the child's pid in its low word, with 0 in the high word.
    pid_t pid = static_cast<pid_t>(block.launchProcessSN.lowLongOfPSN);
    EXPECT_EQ(block.launchProcessSN.highLongOfPSN, 0u);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto record = ReadProbeRecord(marker());
    EXPECT_EQ(record["pid"], std::to_string(pid));
    EXPECT_EQ(record["parent"], std::to_string(getpid()));
    // The probe reports being a session leader, so it was started in a session of its own, apart
    // from the caller's.
    EXPECT_EQ(record["sessionLeader"], "1");
}

TEST_F(LaunchApplicationTest, DocumentsBecomeTheArgumentsInOrder) {
    CopyProbe(temp.path() / "probe");
    FSSpec spec = specOf(temp.path() / "probe");
    // Quotes, "%", "$", an empty string, a "-psn_" lookalike, UTF-8 and a URL must each arrive as
    // one argument, unchanged and in order, with none dropped or expanded.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"/tmp/one document"},
        {"/tmp/it's \"quoted\"", "100% $HOME", "", "-psn_0_1",
         "/tmp/gr\xC3\xBC\xC3\x9F \xE4\xB8\x96", "myscheme://x?y"},
    };
    for (const auto& documents : cases) {
        SCOPED_TRACE(documents.size());
        // The old record is removed so that the one read next comes from this launch.
        fs::remove(marker());
        auto parameters = ProcessLaunch::OpenDocumentsParameters(documents);
        LaunchParamBlockRec block = launchBlock(&spec, launcherFlags);
        block.launchAppParameters = parameters.data();

        ASSERT_EQ(LaunchApplication(&block), noErr);

        const auto pid = static_cast<pid_t>(block.launchProcessSN.lowLongOfPSN);
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        auto record = ReadProbeRecord(marker());
        EXPECT_EQ(record["program"], (temp.path() / "probe").string());
        EXPECT_EQ(ProbeArguments(record), documents);
    }
}

TEST_F(LaunchApplicationTest, RunningOutOfMemoryAnswersMemFullErrAndStartsNothing) {
    // A bundle folder, so that reading its Info.plist allocates too.
    const fs::path bundle = temp.path() / "Inner.app";
    fs::create_directories(bundle / "Contents" / "MacOS");
    WritePlist(bundle / "Contents" / "Info.plist",
               StringDictionary({{"CFBundleExecutable", "probe"}}), PlistFormat::xml);
    CopyProbe(bundle / "Contents" / "MacOS" / "probe");
    FSSpec spec = specOf(bundle);
    struct Launch {
        LaunchParamBlockRec block;
        OSErr result;
    };
    // Each step gets a fresh block, runs the launch (which must not throw), and is checked knowing
    // whether an allocation failed. A failure must answer memFullErr and start no process; a
    // success must run the bundle's executable.
    StepThroughAllocationFailures(
        [&] {
            // The result starts as noErr, so only the launch itself can set a failure code.
            return Launch{launchBlock(&spec, launcherFlags), noErr};
        },
        [](Launch& launch) { EXPECT_NO_THROW(launch.result = LaunchApplication(&launch.block)); },
        [&](Launch& launch, bool failed) {
            int status = -1;
            if (failed) {
                EXPECT_EQ(launch.result, memFullErr);
                EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a process was started";
                return;
            }
            ASSERT_EQ(launch.result, noErr);
            const auto pid = static_cast<pid_t>(launch.block.launchProcessSN.lowLongOfPSN);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            // The program that ran is the executable the plist names inside Contents/MacOS, not
            // the bundle folder.
            EXPECT_EQ(ReadProbeRecord(marker())["program"],
                      (bundle / "Contents" / "MacOS" / "probe").string());
        });
}

TEST_F(LaunchApplicationTest, WithoutContinueTheCallerBecomesTheApplication) {
    CopyProbe(temp.path() / "probe");
    FSSpec spec = specOf(temp.path() / "probe");

    auto parameters = ProcessLaunch::OpenDocumentsParameters({"first", "second one"});
    // The launch without launchContinue happens in a forked child, so the process replaced is that
    // child and not the test runner.
    pid_t caller = fork();
    ASSERT_GE(caller, 0);
    if (caller == 0) {
        LaunchParamBlockRec block = launchBlock(&spec, launchNoFileFlags);
        block.launchAppParameters = parameters.data();
        // When it succeeds, LaunchApplication does not return here: the child becomes the probe,
        // which is why the record's pid is the child's and the exit status is the probe's.
        LaunchApplication(&block);
        _exit(99); // only reached when the launch failed
    }
    int status = -1;
    ASSERT_EQ(waitpid(caller, &status, 0), caller);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto record = ReadProbeRecord(marker());
    EXPECT_EQ(record["pid"], std::to_string(caller));
    EXPECT_EQ(record["program"], (temp.path() / "probe").string());
    // The two documents arrive as two arguments, the space kept inside the second.
    EXPECT_EQ(ProbeArguments(record), (std::vector<std::string>{"first", "second one"}));
}

} // namespace
