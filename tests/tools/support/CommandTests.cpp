// Running programs from the bundle tools: what their status, output and
// signal mask are, whichever way their output goes.

#include "Command.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace {

struct RunCase {
    const char* what;
    const char* script; // for /bin/sh -c
    CommandOutput output;
    int status;
    const char* captured;
};

TEST(RunCommand, ReportsStatusAndOutputEachWay) {
    const RunCase cases[] = {
        {"exit status", "exit 3", CommandOutput::captured, 3, ""},
        {"ended by a signal", "kill -TERM $$", CommandOutput::captured, 128 + SIGTERM, ""},
        {"output captured, errors not", "echo out; echo err >&2", CommandOutput::captured, 0,
         "out\n"},
        {"output of a child that outlives the shell", "(sleep 0.1; echo late) & echo early",
         CommandOutput::captured, 0, "early\nlate\n"},
        // The shell's own descriptors, not those of a command substitution.
        {"discarded to /dev/null",
         "[ \"$(readlink /proc/$$/fd/1)\" = /dev/null ] && "
         "[ \"$(readlink /proc/$$/fd/2)\" = /dev/null ]",
         CommandOutput::discarded, 0, ""},
        {"shared: ours, not /dev/null", "[ \"$(readlink /proc/$$/fd/1)\" != /dev/null ]",
         CommandOutput::shared, 0, ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandRun run = RunCommand("/bin/sh", {"-c", c.script}, c.output);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.output, c.captured);
    }
}

TEST(RunCommand, AProgramThatCannotStartHasNoStatus) {
    TemporaryFolder folder;
    const std::string notExecutable = folder.makeFile("plain");
    for (const std::string& program : {folder.pathOf("missing"), notExecutable}) {
        SCOPED_TRACE(program);
        for (CommandOutput output :
             {CommandOutput::captured, CommandOutput::shared, CommandOutput::discarded}) {
            EXPECT_EQ(RunCommand(program, {}, output).status, -1);
        }
    }
}

// The watcher blocks the signals that end it; what it runs must be able to
// be ended by them.
TEST(RunCommand, TheProgramStartsWithNoSignalBlocked) {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigset_t previous;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &ending, &previous), 0);
    // Not through a shell: a shell may clear the mask itself.
    const std::optional<std::filesystem::path> grep = FindOnPath("grep");
    ASSERT_TRUE(grep);
    const CommandRun run = RunCommand(*grep, {"SigBlk", "/proc/self/status"});
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "SigBlk:\t0000000000000000\n");
}

class FindOnPathTest : public testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        saved = path == nullptr ? nullptr : std::make_unique<std::string>(path);
    }
    void TearDown() override {
        if (saved) {
            setenv("PATH", saved->c_str(), 1);
        } else {
            unsetenv("PATH");
        }
    }

    std::string makeProgram(const std::string& relative, mode_t mode) {
        const std::string path = folder.pathOf(relative);
        std::ofstream(path) << "#!/bin/sh\n";
        chmod(path.c_str(), mode);
        return path;
    }

    TemporaryFolder folder;
    std::unique_ptr<std::string> saved;
};

TEST_F(FindOnPathTest, TakesTheFirstExecutableFileInPathOrder) {
    folder.makeFolder("first");
    folder.makeFolder("second");
    folder.makeFolder("first/tool"); // a folder is no program
    makeProgram("first/plain", 0644);
    makeProgram("second/plain", 0755);
    const std::string tool = makeProgram("second/tool", 0755);
    // An empty entry is skipped, not taken as the current folder.
    setenv("PATH", (":" + folder.pathOf("first") + ":" + folder.pathOf("second")).c_str(), 1);
    EXPECT_EQ(FindOnPath("tool"), std::filesystem::path(tool));
    EXPECT_EQ(FindOnPath("plain"), std::filesystem::path(folder.pathOf("second/plain")));
    EXPECT_EQ(FindOnPath("absent"), std::nullopt);
    unsetenv("PATH");
    EXPECT_EQ(FindOnPath("tool"), std::nullopt);
}

} // namespace
