#include "Options.h"

#include "Refusal.h"

#include <map>
#include <stdexcept>

const char* const usageText =
    "usage: appbundle register [--system] [--replace] [--default] PATH.app\n"
    "       appbundle unregister [--system] PATH.app|NAME|IDENTIFIER\n"
    "       appbundle list [--system]\n"
    "       appbundle open NAME|PATH.app [ARGUMENT...]\n"
    "       appbundle open -a NAME|IDENTIFIER|PATH.app FILE|URL...\n"
    "       appbundle check NAME|PATH.app\n"
    "       appbundle watch [--system] [--quiet-period MILLISECONDS] [FOLDER...]\n"
    "Puts a bundle in the application menu (a desktop entry, its icon and its\n"
    "localized names), takes it out again, lists what is there, or opens a bundle\n"
    "by running its launcher, or says why a bundle would start nothing on this\n"
    "machine (check; open checks first). --system uses /usr/local/share instead of\n"
    "$XDG_DATA_HOME (default ~/.local/share). --replace registers a bundle whose\n"
    "identifier is registered for another one in its place. --default makes the\n"
    "bundle the default application of the documents and links it opens\n"
    "(mimeapps.list).\n"
    "open -a opens documents or links with a bundle whose launcher takes them.\n"
    "watch registers the bundles in FOLDER (default ~/Applications; with --system\n"
    "/usr/local/Applications and /Applications) as they arrive and change, once\n"
    "still for the quiet period (default 500), and unregisters them as they leave,\n"
    "until SIGTERM or SIGINT.\n";

namespace {

[[noreturn]] void usage(const std::string& message) {
    throw Refusal{usageStatus, message + " (appbundle --help tells more)"};
}

const std::map<std::string, Command> commands = {
    {"register", Command::registerBundle},
    {"unregister", Command::unregisterBundle},
    {"list", Command::list},
    {"open", Command::open},
    {"check", Command::check},
    {"watch", Command::watch},
};

constexpr long longestQuietPeriod = 60'000;

std::chrono::milliseconds quietPeriodOf(const std::string& text) {
    std::size_t used = 0;
    long milliseconds = -1;
    try {
        milliseconds = std::stol(text, &used);
    } catch (const std::logic_error&) {
    }
    if (used != text.size() || milliseconds < 0 || milliseconds > longestQuietPeriod) {
        usage("--quiet-period takes milliseconds from 0 to " + std::to_string(longestQuietPeriod));
    }
    return std::chrono::milliseconds(milliseconds);
}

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
        } else if (argument == "--system" && options.command != Command::open &&
                   options.command != Command::check) {
            options.system = true;
        } else if (argument == "-a" && options.command == Command::open && operands.empty() &&
                   !options.withDocuments) {
            options.withDocuments = true;
        } else if (argument == "--default" && options.command == Command::registerBundle) {
            options.makeDefault = true;
        } else if (argument == "--replace" && options.command == Command::registerBundle) {
            options.replace = true;
        } else if (argument == "--quiet-period" && options.command == Command::watch) {
            if (++i == arguments.size()) {
                usage("--quiet-period needs a value");
            }
            options.quietPeriod = quietPeriodOf(arguments[i]);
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
    if (options.command == Command::watch) {
        options.extra = operands;
        return options;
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
