// Running other programs from the bundle tools: the loader's cache, patchelf,
// the desktop's cache tools, a bundle's launcher.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// Where a program's standard output and errors go.
enum class CommandOutput {
    captured,  // its output into CommandRun::output; its errors ours, so that they reach the user
    shared,    // both ours
    discarded, // both to /dev/null
};

struct CommandRun {
    /// Its exit status, or 128 plus the signal that ended it; -1 when it could
    /// not be started.
    int status = -1;
    std::string output; // its standard output, when captured
};

/// Runs `program` with `arguments` and waits for it. It starts with no signal
/// blocked, whatever the caller blocks (the watcher blocks those that end it).
CommandRun RunCommand(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      CommandOutput output = CommandOutput::captured);

/// The executable file named `name` in the folders of PATH, or nothing.
std::optional<std::filesystem::path> FindOnPath(const std::string& name);
