/*
 * Runs another program with posix_spawn and waits for it, and looks a program up in the folders of
 * PATH. RunCommand fills a SpawnSettings with an empty signal mask and, depending on
 * CommandOutput, file actions that send standard output into a pipe or both streams to /dev/null.
 * It then spawns the program with this process's environment, reads the pipe to its end, and only
 * then reaps the child with waitFor. Reading before waiting matters: a child that fills the pipe
 * would block on its writes and never exit while we waited on it.
 */
#include "Command.h"

#include "AppInterface/FileDescriptor.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace {

// A program ended by a signal reports this base plus the signal number, so SIGKILL (9) gives 137.
constexpr int signalBase = 128;

// Reads until end of file. A read interrupted by a signal is tried again, and any other error
// returns what was read so far.
std::string readToEnd(int descriptor) {
    std::string text;
    char chunk[4096];
    for (;;) {
        ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return text;
        }
    }
}

// What posix_spawn is told, released on every way out.
class SpawnSettings {
public:
    // The empty mask takes effect only because the POSIX_SPAWN_SETSIGMASK flag is set. With it,
    // the child starts with no signal blocked, whatever this process blocks.
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Retries when a signal interrupts the wait and returns -1 on any other failure. Otherwise it
// returns the exit status, or signalBase plus the terminating signal.
int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : signalBase + WTERMSIG(status);
}

} // namespace

CommandRun RunCommand(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, CommandOutput output) {
    CommandRun run;
    SpawnSettings settings;
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    if (output == CommandOutput::captured) {
        int pipeEnds[2];
        // O_CLOEXEC keeps both ends out of the spawned program. The dup2 copy on standard output
        // does not inherit close-on-exec, so that is the only descriptor the child holds. If the
        // pipe cannot be made, the run keeps its status of -1.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            return run;
        }
        readEnd = FileDescriptor(pipeEnds[0]);
        writeEnd = FileDescriptor(pipeEnds[1]);
        posix_spawn_file_actions_adddup2(&settings.actions, writeEnd.get(), STDOUT_FILENO);
    } else if (output == CommandOutput::discarded) {
        // Opens /dev/null as standard output and then duplicates it onto standard error, so both
        // are discarded. The shared mode adds no file actions at all.
        posix_spawn_file_actions_addopen(&settings.actions, STDOUT_FILENO, "/dev/null", O_WRONLY,
                                         0);
        posix_spawn_file_actions_adddup2(&settings.actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // argv[0] is the program's own path. The pointers stay valid because program and arguments
    // outlive the spawn call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &settings.actions, &settings.attributes,
                                    argv.data(), environ);
    // Ours closed, the pipe ends when the program's copy does.
    writeEnd = FileDescriptor();
    // A failed spawn returns status -1. The read end is closed by its destructor.
    if (spawned != 0) {
        return run;
    }
    if (readEnd.isOpen()) {
        run.output = readToEnd(readEnd.get());
    }
    run.status = waitFor(pid);
    return run;
}

// PATH folders are tried in order and the first executable regular file wins. Empty entries are
// skipped rather than treated as the current folder, and an unset PATH finds nothing.
std::optional<std::filesystem::path> FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path == nullptr ? "" : path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && std::filesystem::is_regular_file(candidate) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}
