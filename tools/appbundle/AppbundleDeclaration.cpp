/*
 * Declares appbundle's command line as two constant tables, one entry per command and one per
 * option, gathered into appbundleDeclaration. The command table has one entry per Command value,
 * and help has none. Each option carries its AppbundleOption value as id and a bit mask of the
 * commands that take it, both worked out at compile time by the helpers below. The descriptions
 * are the text users read, so any change in what a command does must be matched here by hand.
 */
#include "AppbundleDeclaration.h"

namespace {

// Turns a list of commands into a mask with bit n set for the command whose enum value is n. For
// --system, register, unregister, list and watch are 0, 1, 2 and 5, giving 1 + 2 + 4 + 32 = 39.
constexpr unsigned taken(std::initializer_list<Command> commands) {
    // Starts empty, so an empty list gives 0, which no command accepts.
    unsigned mask = 0;
    for (const Command command : commands) {
        // The shift needs every Command value to stay below the bit width of unsigned; the seven
        // values use bits 0 to 6. A duplicate sets its bit again and changes nothing.
        mask |= 1u << static_cast<unsigned>(command);
    }
    return mask;
}

// Gives the option's enum value as the plain int the id field takes; the table lists the options
// in the enum's order, 0 to 4.
constexpr int id(AppbundleOption option) { return static_cast<int>(option); }

// In the order of Command.
constexpr ToolCommand commands[] = {
    {.name = "register",
     .operands = "PATH.app",
     .description = "Put the bundle in the application menu: read its Info.plist and write into "
                    "the data folder a desktop entry (applications/IDENTIFIER.desktop), its "
                    "icons under icons/hicolor/, the types it opens and a manifest of all it "
                    "wrote (applications/IDENTIFIER.appbundle); then refresh the desktop's "
                    "caches. A bundle that would start nothing here, or whose identifier is "
                    "registered for another bundle, is refused."},
    {.name = "unregister",
     .operands = "PATH.app|NAME|IDENTIFIER",
     .description = "Take the bundle out of the menu: remove exactly the files its manifest "
                    "lists, and the folders and caches that appbundle made once nothing is "
                    "registered. A damaged manifest is never followed: unregister IDENTIFIER "
                    "then removes only the files named after the identifier in the folders "
                    "register writes, and names what it left."},
    {.name = "list",
     .description = "Print what is registered, and whether each bundle is still there."},
    {.name = "open",
     .operands = "NAME|PATH.app [ARGUMENT...]",
     .description = "Check the bundle, then run its launcher with the arguments and end with "
                    "its status. A name, with or without .app, is looked for in ./, "
                    "~/Applications, /usr/local/Applications and /Applications, then among the "
                    "registered bundles. Arguments reach only a bundle whose Info.plist sets "
                    "ZQLaunchPassesArguments; for another one they are refused. Everything "
                    "after the bundle is handed on as it is, options too.",
     .optionsBefore = 1},
    {.name = "check",
     .operands = "NAME|PATH.app",
     .description = "Say, one line a cause, why the bundle would start nothing on this machine "
                    "(its Info.plist, its item, the libraries and the C library it needs), with "
                    "what to do; print nothing when it would start."},
    {.name = "watch",
     .operands = "[FOLDER...]",
     .description = "Register the bundles in the folders (by default ~/Applications; with "
                    "--system /usr/local/Applications and /Applications) as they arrive and "
                    "change, once still for the quiet period, and unregister them as they "
                    "leave, until SIGTERM or SIGINT. Each registration and unregistration is "
                    "one line on standard output."},
};

// Which commands accept an option comes only from its mask. --replace and --default go with
// register alone (mask 1), -a with open alone (mask 8), and --quiet-period with watch alone (mask
// 32). -a also gives the operands open takes with it.
constexpr ToolOption options[] = {
    {.id = id(AppbundleOption::system),
     .name = "--system",
     .description = "Use the data folder for all users, /usr/local/share, instead of "
                    "$XDG_DATA_HOME (by default ~/.local/share), and /etc/xdg/mimeapps.list "
                    "for --default.",
     .commands = taken(
         {Command::registerBundle, Command::unregisterBundle, Command::list, Command::watch})},
    {.id = id(AppbundleOption::replace),
     .name = "--replace",
     .description = "Register a bundle whose identifier is registered for another bundle in "
                    "that one's place.",
     .commands = taken({Command::registerBundle})},
    {.id = id(AppbundleOption::makeDefault),
     .name = "--default",
     .description = "Make the bundle the default application of the documents and links it "
                    "opens (mimeapps.list); unregister gives the earlier defaults back.",
     .commands = taken({Command::registerBundle})},
    {.id = id(AppbundleOption::withDocuments),
     .name = "-a",
     .description = "Open the documents or links with the bundle, found by name, identifier or "
                    "path, whose launcher takes them; file paths are made absolute.",
     .commands = taken({Command::open}),
     .formOperands = "NAME|IDENTIFIER|PATH.app FILE|URL..."},
    {.id = id(AppbundleOption::quietPeriod),
     .name = "--quiet-period",
     .argument = "MILLISECONDS",
     .description = "How long a bundle must be still before it is registered, from 0 to 60000; "
                    "by default 500.",
     .commands = taken({Command::watch})},
};

} // namespace

// Adding a command means a new Command value and an entry at the same place in commands; adding an
// option means a new AppbundleOption value and an entry in options.
const ToolDeclaration appbundleDeclaration = {
    .name = "appbundle",
    .summary = "put application bundles in the desktop's menu, and open them",
    .commands = commands,
    .options = options,
};
