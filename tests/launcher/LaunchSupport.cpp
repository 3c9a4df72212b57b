/*
 * Helpers that the launch tests share: they build, write and read property lists through libplist,
 * patch the machine field of an ELF file, copy the probe and the launcher from paths fixed at
 * build time, and lay out bundle folders. Programs are started with posix_spawn, their output and
 * errors caught in temporary files, and killed once a deadline passes. StartProgram hands back a
 * StartedProgram that FinishProgram must receive exactly once, since it reaps the child and closes
 * both files. AdoptOrphans, called in SetUp before anything runs, makes descendants left behind by
 * a launcher come back to the test process, where WaitForAdopted reaps them and ReadProbeRecord
 * parses what the probe wrote.
 */
#include "LaunchSupport.h"

#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

void check(bool ok, const std::string& what) {
    if (!ok) {
        throw std::runtime_error(what + " failed");
    }
}

std::string readAll(FILE* file) {
    // The child wrote through a descriptor that shares this stream's file offset, so the position
    // sits at the end of what it wrote; without the rewind the read would find nothing.
    std::rewind(file);
    std::string contents;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        contents.append(chunk, got);
    }
    return contents;
}

} // namespace

Plist StringDictionary(const std::vector<std::pair<std::string, std::string>>& entries) {
    Plist dictionary(plist_new_dict(), &plist_free);
    for (const auto& [key, value] : entries) {
        plist_dict_set_item(dictionary.get(), key.c_str(), plist_new_string(value.c_str()));
    }
    return dictionary;
}

void WritePlist(const fs::path& path, const Plist& plist, PlistFormat format) {
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::xml) {
        plist_to_xml(plist.get(), &bytes, &length);
    } else {
        plist_to_bin(plist.get(), &bytes, &length);
    }
    check(bytes != nullptr, "plist encoding");
    WriteFile(path, std::string(bytes, length));
    std::free(bytes);
}

Plist ReadPlist(const fs::path& path) {
    std::string contents = ReadFile(path);
    // `root` starts null, so a file that does not parse gives a null Plist rather than an
    // exception.
    plist_t root = nullptr;
    plist_from_memory(contents.data(), static_cast<uint32_t>(contents.size()), &root);
    return Plist(root, &plist_free);
}

std::optional<std::string> StringValue(const Plist& dictionary, const std::string& key) {
    plist_t value = dictionary ? plist_dict_get_item(dictionary.get(), key.c_str()) : nullptr;
    if (value == nullptr || plist_get_node_type(value) != PLIST_STRING) {
        return std::nullopt;
    }
    uint64_t length = 0;
    // The pointer and length copy the string whole, keeping any NUL inside it, which a C-string
    // read would cut short.
    const char* bytes = plist_get_string_ptr(value, &length);
    return std::string(bytes, length);
}

std::vector<std::string> StringArray(plist_t array) {
    std::vector<std::string> strings;
    if (array == nullptr || plist_get_node_type(array) != PLIST_ARRAY) {
        return strings;
    }
    for (uint32_t i = 0; i < plist_array_get_size(array); ++i) {
        char* text = nullptr;
        plist_get_string_val(plist_array_get_item(array, i), &text);
        strings.emplace_back(text != nullptr ? text : "");
        std::free(text);
    }
    return strings;
}

void CopyForMachine(const fs::path& from, const fs::path& to, uint16_t machine) {
    std::string bytes = ReadFile(from);
    // e_machine lies at the same offset in the 32-bit and the 64-bit header, as the static_assert
    // proves, so one write serves both classes and the size check against the smaller header
    // suffices.
    constexpr std::size_t at = offsetof(Elf64_Ehdr, e_machine);
    static_assert(at == offsetof(Elf32_Ehdr, e_machine));
    if (bytes.size() < sizeof(Elf32_Ehdr) || bytes.compare(0, SELFMAG, ELFMAG) != 0) {
        throw std::runtime_error(from.string() + " is no ELF file");
    }
    // EI_DATA gives the file's byte order: for machine 0x1234 a little-endian file gets bytes 34
    // 12 and a big-endian one 12 34.
    const bool bigEndian = bytes[EI_DATA] == ELFDATA2MSB;
    const auto low = static_cast<char>(machine & 0xFF);
    const auto high = static_cast<char>(machine >> 8);
    bytes[at] = bigEndian ? high : low;
    bytes[at + 1] = bigEndian ? low : high;
    // The mode is read before the write, so the copy gets the source's mode even when `to` is
    // `from`.
    const fs::perms permissions = fs::status(from).permissions();
    WriteFile(to, bytes);
    fs::permissions(to, permissions);
}

std::string MachineHere() {
    struct utsname system {};
    if (uname(&system) != 0) {
        throw std::runtime_error("uname failed");
    }
    return system.machine;
}

void CopyProbe(const fs::path& path) {
    fs::copy_file(APPINTERFACE_PROBE_PATH, path, fs::copy_options::overwrite_existing);
}

void CopyLauncher(const fs::path& path) {
    fs::copy_file(APPINTERFACE_LAUNCHER_PATH, path, fs::copy_options::overwrite_existing);
}

fs::path MakeBundle(const fs::path& folder, const std::string& name) {
    fs::path bundle = folder / (name + ".app");
    fs::create_directories(bundle / "Contents" / "MacOS");
    fs::create_directories(bundle / "Contents" / "Resources");
    CopyLauncher(bundle / "Contents" / "MacOS" / name);
    return bundle;
}

namespace {

// Waits for the program to end; kills it once `patience` has passed. False when
// it had to be killed.
bool waitWithin(pid_t pid, int& status, std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            return true;
        }
        // 0 means still running and -1 with EINTR only retries; any other result throws.
        check(ended == 0 || errno == EINTR, "waiting for a program");
        if (std::chrono::steady_clock::now() >= deadline) {
            // SIGKILL cannot be caught, so the blocking waitpid after it is bounded, and it reaps
            // the program so no zombie stays behind.
            kill(pid, SIGKILL);
            check(waitpid(pid, &status, 0) == pid, "waiting for a killed program");
            return false;
        }
        usleep(10000);
    }
}

} // namespace

StartedProgram StartProgram(const fs::path& program, const fs::path& workingFolder,
                            const std::vector<std::string>& arguments) {
    // Temporary files rather than pipes: the child can write any amount without blocking while
    // nothing reads, and FinishProgram reads it all afterwards.
    StartedProgram started{0, std::tmpfile(), std::tmpfile()};
    // Opened without O_CLOEXEC, so the child inherits this extra descriptor; the parent closes it
    // after the spawn, whether the spawn worked or not.
    int stray = open("/dev/null", O_RDONLY);
    check(started.output != nullptr && started.errors != nullptr && stray >= 0,
          "opening the run's files");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(started.output), 1);
    posix_spawn_file_actions_adddup2(&actions, fileno(started.errors), 2);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    int spawned =
        posix_spawn(&started.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(stray);
    check(spawned == 0, "starting " + program.string());
    return started;
}

ProgramRun FinishProgram(StartedProgram& started, std::chrono::seconds patience) {
    ProgramRun run;
    run.pid = started.pid;
    run.killed = !waitWithin(run.pid, run.status, patience);
    run.output = readAll(started.output);
    run.errors = readAll(started.errors);
    std::fclose(started.output);
    std::fclose(started.errors);
    started = {};
    return run;
}

ProgramRun RunProgram(const fs::path& program, const fs::path& workingFolder,
                      const std::vector<std::string>& arguments, std::chrono::seconds patience) {
    StartedProgram started = StartProgram(program, workingFolder, arguments);
    return FinishProgram(started, patience);
}

// With this flag, a descendant whose parent ends is reparented to this process, which the probe's
// adoption wait and WaitForAdopted both depend on.
void AdoptOrphans() { check(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0, "PR_SET_CHILD_SUBREAPER"); }

void WatchedLaunchTest::SetUp() {
    AdoptOrphans();
    fs::create_directory(work());
    setenv(probeMarkerVariable, marker().c_str(), 1);
    setenv(probeAdopterVariable, std::to_string(getpid()).c_str(), 1);
}

std::optional<pid_t> WaitForAdopted(int& status) {
    pid_t pid;
    do {
        // Waits for any child: RunProgram has already reaped the launcher, so what is left is what
        // it started; with no child left, waitpid fails and nothing is returned.
        pid = waitpid(-1, &status, 0);
    } while (pid < 0 && errno == EINTR);
    if (pid < 0) {
        return std::nullopt;
    }
    return pid;
}

bool CanUnshareMounts(std::string* why) {
    const ProgramRun run = RunProgram("/usr/bin/unshare", fs::current_path(), {"-m", "true"});
    if (why != nullptr) {
        *why = run.errors;
    }
    return run.status == 0;
}

std::map<std::string, std::string> ReadProbeRecord(const fs::path& marker) {
    std::map<std::string, std::string> record;
    std::istringstream lines(ReadFile(marker));
    std::string line;
    while (std::getline(lines, line)) {
        // Split at the first '=', so a value may hold '='; a line without one is skipped, and a
        // repeated key keeps its last value.
        std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            record[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return record;
}

// Taken by value because operator[] inserts missing keys: a missing argumentN reads as "", and a
// missing count makes stoi throw.
std::vector<std::string> ProbeArguments(std::map<std::string, std::string> record) {
    std::vector<std::string> arguments;
    const int count = std::stoi(record["arguments"]);
    for (int i = 1; i <= count; ++i) {
        arguments.push_back(record["argument" + std::to_string(i)]);
    }
    return arguments;
}
