// Running another program to its end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// Runs `program` with `arguments` and waits for it: its exit status, or 128
/// plus the signal that ended it; -1 when it could not be started. `quiet`
/// sends its output and errors to /dev/null.
int RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             bool quiet);
