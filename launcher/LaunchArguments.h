// What a bundle's launcher hands on of its own command line.
#pragma once

#include "CoreFoundation/CoreFoundation.h"

#include <string>
#include <vector>

/// True when the bundle's Info.plist sets ZQLaunchPassesArguments to the
/// Boolean true; any other value, or none, keeps the arguments back.
bool PassesArguments(CFBundleRef bundle);

/// The documents for the launcher's arguments (argv[1] on), in order, as the
/// Process Manager reads them (ProcessLaunch::DocumentOfArgument).
std::vector<std::string> DocumentsOfArguments(int argc, char** argv);
