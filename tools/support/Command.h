// Running the system's tools (the loader's cache, patchelf) from the bundle tools.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct CommandRun {
    int status = -1;    // the exit status; -1 when it could not start or did not exit
    std::string output; // what it wrote on standard output
};

/// Runs `program` with `arguments` and waits for it. Its standard error is
/// ours, so that its own messages reach the user.
CommandRun RunCommand(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments);

/// The executable file named `name` in the folders of PATH, or nothing.
std::optional<std::filesystem::path> FindOnPath(const std::string& name);
