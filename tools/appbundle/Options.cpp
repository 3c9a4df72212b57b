#include "Options.h"

#include "Refusal.h"

#include <map>

const char* const usageText =
    "usage: appbundle register [--system] [--default] PATH.app\n"
    "       appbundle unregister [--system] PATH.app|IDENTIFIER\n"
    "       appbundle list [--system]\n"
    "       appbundle open NAME|PATH.app [ARGUMENT...]\n"
    "       appbundle open -a NAME|PATH.app FILE|URL...\n"
    "Puts a bundle in the application menu (a desktop entry, its icon and its\n"
    "localized names), takes it out again, lists what is there, or opens a bundle\n"
    "by running its launcher. --system uses /usr/local/share instead of\n"
    "$XDG_DATA_HOME (default ~/.local/share). --default makes the bundle the\n"
    "default application of the documents and links it opens (mimeapps.list).\n"
    "open -a opens documents or links with a bundle whose launcher takes them.\n";

namespace {

[[noreturn]] void usage(const std::string& message) {
    throw Refusal{usageStatus, message + " (appbundle --help tells more)"};
}

const std::map<std::string, Command> commands = {
    {"register", Command::registerBundle},
    {"unregister", Command::unregisterBundle},
    {"list", Command::list},
    {"open", Command::open},
};

} // namespace

AppbundleOptions ParseOptions(const std::vector<std::string>& arguments) {
    AppbundleOptions options;
    if (arguments.empty()) {
        usage("no command");
    }
    if (arguments[0] == "-h" || arguments[0] == "--help") {
        return options;
    }
    const auto command = commands.find(arguments[0]);
    if (command == commands.end()) {
        usage("unknown command " + arguments[0]);
    }
    options.command = command->second;
    std::vector<std::string> operands;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Everything after the bundle of open is the bundle's own.
        if (options.command == Command::open && !operands.empty()) {
            options.extra.push_back(argument);
        } else if (argument == "--system" && options.command != Command::open) {
            options.system = true;
        } else if (argument == "-a" && options.command == Command::open && operands.empty() &&
                   !options.withDocuments) {
            options.withDocuments = true;
        } else if (argument == "--default" && options.command == Command::registerBundle) {
            options.makeDefault = true;
        } else if (argument == "--") {
            operands.insert(operands.end(), arguments.begin() + static_cast<long>(i) + 1,
                            arguments.end());
            break;
        } else if (argument.size() > 1 && argument[0] == '-') {
            usage("unknown option " + argument);
        } else {
            operands.push_back(argument);
        }
    }
    const bool takesTarget = options.command != Command::list;
    if (takesTarget && operands.empty()) {
        usage(arguments[0] + " needs a bundle");
    }
    if (!takesTarget && !operands.empty()) {
        usage("list takes no bundle");
    }
    if (options.withDocuments && operands.size() + options.extra.size() < 2) {
        usage("open -a needs a bundle and a file or URL");
    }
    if (takesTarget) {
        options.target = operands.front();
        options.extra.insert(options.extra.end(), operands.begin() + 1, operands.end());
        if (options.command != Command::open && !options.extra.empty()) {
            usage(arguments[0] + " takes one bundle");
        }
    }
    return options;
}
