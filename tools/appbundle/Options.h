// The command line of appbundle.
#pragma once

#include "AppbundleDeclaration.h"

#include <chrono>
#include <string>
#include <vector>

struct AppbundleOptions {
    Command command = Command::help;
    bool system = false;            // the data folder for all users
    bool replace = false;           // register: take over an identifier of another bundle
    bool makeDefault = false;       // register: the default application of its types
    bool withDocuments = false;     // open -a: `extra` are documents for the bundle
    std::string target;             // the bundle, its name or identifier
    std::vector<std::string> extra; // open: the arguments handed to the bundle; watch: the folders
    // watch: how long a bundle must be still before it is registered
    std::chrono::milliseconds quietPeriod{500};
};

/// Reads the arguments after the program name. Throws Refusal with the usage
/// status on a command line it cannot read.
AppbundleOptions ParseOptions(const std::vector<std::string>& arguments);
