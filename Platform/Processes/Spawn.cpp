#include "Spawn.h"

#include "OpenDescriptors.h"
#include "Support/ErrnoResults.h"

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace Processes {

namespace {

constexpr int firstPrivateDescriptor = 3;

// posix_spawn_file_actions_addclosefrom_np came with the C library 2.34; it is
// looked up, so that the same program starts on older releases, where each
// descriptor open now gets an action of its own.
int addCloseFrom(posix_spawn_file_actions_t& actions, int first) {
    using AddCloseFromCall = int (*)(posix_spawn_file_actions_t*, int);
    static const auto closeFromCall = reinterpret_cast<AddCloseFromCall>(
        dlsym(RTLD_DEFAULT, "posix_spawn_file_actions_addclosefrom_np"));
    if (closeFromCall != nullptr) {
        return closeFromCall(&actions, first);
    }
    return ForEachOpenDescriptorFrom(first, [&actions](int descriptor) {
        return posix_spawn_file_actions_addclose(&actions, descriptor);
    });
}

// close_range is a system call since Linux 5.9 (marking since 5.11), and its
// wrapper came with the C library 2.34: called directly, and done one
// descriptor at a time where the kernel cannot.
int markCloseOnExecFrom(int first) {
    if (syscall(SYS_close_range, first, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
        return 0;
    }
    if (errno != ENOSYS && errno != EINVAL) {
        return errno;
    }
    return ForEachOpenDescriptorFrom(first, [](int descriptor) {
        return fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0 ? 0 : errno;
    });
}

// Owns the two spawn records so that every way out destroys them.
struct SpawnSettings {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    int failure = 0;

    SpawnSettings() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        // The launched program is an application of its own, not a job of the
        // caller: it leaves the caller's session, and whatever the caller blocked
        // or ignored is not handed on.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        keep(posix_spawnattr_setflags(&attributes, flags));
        keep(posix_spawnattr_setsigmask(&attributes, &none));
        keep(posix_spawnattr_setsigdefault(&attributes, &all));
        // Descriptors the caller forgot to mark close-on-exec stay behind too.
        keep(addCloseFrom(actions, firstPrivateDescriptor));
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    void keep(int result) {
        if (failure == 0) {
            failure = result;
        }
    }
};

// The argument vector: the program's path, then `arguments`. It points into
// the strings, which must outlive it.
std::vector<char*> argumentVector(const std::string& path,
                                  const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

} // namespace

OSErr SpawnApplication(const std::string& path, const std::vector<std::string>& arguments,
                       pid_t& pid) {
    SpawnSettings settings;
    if (settings.failure != 0) {
        return ResultOfErrno(settings.failure, FailedWork::programStart);
    }
    std::vector<char*> argv = argumentVector(path, arguments);
    int result = posix_spawn(&pid, path.c_str(), &settings.actions, &settings.attributes,
                             argv.data(), environ);
    return ResultOfErrno(result, FailedWork::programStart);
}

OSErr ReplaceWithApplication(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv = argumentVector(path, arguments);
    // Marked rather than closed, so that a failed exec leaves the caller's
    // descriptors usable (though close-on-exec from now on).
    if (int failure = markCloseOnExecFrom(firstPrivateDescriptor)) {
        return ResultOfErrno(failure, FailedWork::programStart);
    }
    execve(path.c_str(), argv.data(), environ);
    return ResultOfErrno(errno, FailedWork::programStart);
}

} // namespace Processes

} // namespace platform
