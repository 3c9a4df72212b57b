// Shared by the launch tests: temporary folders, Info.plist files, the probe
// program and running a program the way a user opens a bundle.
#pragma once

#include "ScratchFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

using Plist = std::unique_ptr<void, decltype(&plist_free)>;
enum class PlistFormat { xml, binary };

/// A dictionary of string values.
Plist StringDictionary(const std::vector<std::pair<std::string, std::string>>& entries);
void WritePlist(const fs::path& path, const Plist& plist, PlistFormat format);
/// The property list in the file; null when it cannot be read.
Plist ReadPlist(const fs::path& path);
/// The string value of `key` in a dictionary, if it has one.
std::optional<std::string> StringValue(const Plist& dictionary, const std::string& key);
/// The strings of an array node, "" for an item that is none; empty when
/// `array` is null or no array.
std::vector<std::string> StringArray(plist_t array);

/// The ELF file `from` written to `to` (which may be `from`) with its
/// permissions, marked as built for `machine` (an EM_ value of <elf.h>).
void CopyForMachine(const fs::path& from, const fs::path& to, uint16_t machine);
/// This machine's name, as uname -m gives it ("x86_64").
std::string MachineHere();

/// A copy of the probe program at `path`, executable.
void CopyProbe(const fs::path& path);
void CopyLauncher(const fs::path& path);

/// Name.app in `folder`: the launcher as Contents/MacOS/Name, an empty
/// Contents/Resources, no Info.plist.
fs::path MakeBundle(const fs::path& folder, const std::string& name);

struct ProgramRun {
    pid_t pid = 0;
    int status = -1;     // as waitpid gives it
    bool killed = false; // it was still running when the patience ran out
    std::string output;
    std::string errors;
};

/// Runs a program to its end with no arguments, in `workingFolder`, with its
/// standard output and error caught, and with one more descriptor open (and
/// not close-on-exec), as a careless parent would leave it. A program still
/// running after `patience` is killed: a hang fails its test instead of the run.
ProgramRun RunProgram(const fs::path& program, const fs::path& workingFolder,
                      const std::vector<std::string>& arguments = {},
                      std::chrono::seconds patience = std::chrono::seconds(120));

/// A program started and not waited for yet; its output and errors go to
/// temporary files, which FinishProgram reads and closes.
struct StartedProgram {
    pid_t pid = 0;
    FILE* output = nullptr;
    FILE* errors = nullptr;
};

/// Starts a program as RunProgram does, without waiting for it.
StartedProgram StartProgram(const fs::path& program, const fs::path& workingFolder,
                            const std::vector<std::string>& arguments = {});
/// Waits for the started program to end (killing it after `patience`) and
/// reads what it wrote.
ProgramRun FinishProgram(StartedProgram& started,
                         std::chrono::seconds patience = std::chrono::seconds(120));

/// Makes this process the one that adopts the orphans of its children, so that
/// a program started by a program it ran can be waited for.
void AdoptOrphans();

/// The pid of an adopted program after it ended (its status in `status`), or
/// nothing when there was no program left to wait for.
std::optional<pid_t> WaitForAdopted(int& status);

/// Whether a program run here may have a mount namespace of its own
/// (unshare -m); when not, `why` gets what unshare said.
bool CanUnshareMounts(std::string* why = nullptr);

/// The "key=value" lines the probe wrote.
std::map<std::string, std::string> ReadProbeRecord(const fs::path& marker);
/// The arguments the probe was started with, after its path.
std::vector<std::string> ProbeArguments(std::map<std::string, std::string> record);

constexpr const char* probeMarkerVariable = "APPINTERFACE_PROBE_MARKER";
constexpr const char* probeAdopterVariable = "APPINTERFACE_PROBE_ADOPTER";

/// A test that runs programs in a work folder of its own and watches what they
/// start: it adopts orphans, and the probe, once started, waits to be adopted
/// and records itself in marker().
class WatchedLaunchTest : public ::testing::Test {
protected:
    void SetUp() override;

    fs::path work() const { return temp.path() / "work"; }
    fs::path marker() const { return temp.path() / "probe-ran"; }

    ScratchFolder temp;
};
