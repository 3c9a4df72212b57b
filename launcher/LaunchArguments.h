// What a bundle's launcher hands on of its own command line.
#pragma once

#include "CoreFoundation/CoreFoundation.h"

#include <string>
#include <vector>

/// True when the bundle's Info.plist sets ZQLaunchPassesArguments to the
/// Boolean true; any other value, or none, keeps the arguments back.
bool PassesArguments(CFBundleRef bundle);

/// The documents for the launcher's arguments (argv[1] on), in order: each as
/// given, except that a file URL of this host (file:///x, file://localhost/x,
/// file://<host name>/x) becomes the local path it names, decoded.
std::vector<std::string> DocumentsOfArguments(int argc, char** argv);
