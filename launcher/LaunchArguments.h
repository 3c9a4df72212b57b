// What a bundle's launcher hands on of its own command line.
#pragma once

#include <string>
#include <vector>

/// The documents for the launcher's arguments (argv[1] on), in order, as the
/// Process Manager reads them (ProcessLaunch::DocumentOfArgument).
std::vector<std::string> DocumentsOfArguments(int argc, char** argv);
