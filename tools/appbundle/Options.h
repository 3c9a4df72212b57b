// The command line of appbundle.
#pragma once

#include <string>
#include <vector>

enum class Command { help, registerBundle, unregisterBundle, list, open };

struct AppbundleOptions {
    Command command = Command::help;
    bool system = false;            // the data folder for all users
    bool makeDefault = false;       // register: the default application of its types
    bool withDocuments = false;     // open -a: `extra` are documents for the bundle
    std::string target;             // the bundle, its name or identifier
    std::vector<std::string> extra; // open: the arguments handed to the bundle
};

/// Reads the arguments after the program name. Throws Refusal with the usage
/// status on a command line it cannot read.
AppbundleOptions ParseOptions(const std::vector<std::string>& arguments);

extern const char* const usageText;
