/*
 * Turns each launcher argument after the program name into a Process Manager document, keeping
 * their order.
 */
#include "LaunchArguments.h"

#include "AppInterface/ProcessLaunch.h"

std::vector<std::string> DocumentsOfArguments(int argc, char** argv) {
    std::vector<std::string> documents;
    for (int i = 1; i < argc; ++i) {
        documents.push_back(ProcessLaunch::DocumentOfArgument(argv[i]));
    }
    return documents;
}
