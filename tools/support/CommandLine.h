// A tool's command line, declared once: the parser reads only what the
// declaration names, and --help and the man page are written from it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Every tool reads these itself, before its command if it has commands.
inline constexpr std::string_view helpName = "--help";
inline constexpr std::string_view helpShortName = "-h";
inline constexpr std::string_view helpDescription = "Print a summary of the command line and end.";

/// One option. A tool hands the parser a table of these and gets back, in the
/// order given, the `id` and value of each option found.
struct ToolOption {
    int id = {};                       // the tool's own name for it, a value of its enum
    std::string_view name = {};        // "--force"
    std::string_view shortName = {};   // "-o", or empty
    std::string_view argument = {};    // the value's name ("NAME"); empty for a flag
    std::string_view description = {}; // one paragraph, for --help and the man page
    /// The commands that take it, as a bitmask of their places in the tool's
    /// command table (32 at most); unused by a tool without commands.
    unsigned commands = 0;
    bool repeatable = false; // the synopsis shows "..."
    bool required = false;   // the synopsis shows it outside brackets; the tool says when
    /// Not empty: a form of its own, right after the command, whose operands
    /// are these instead of the command's (`open -a BUNDLE FILE...`).
    std::string_view formOperands = {};
};

struct ToolCommand {
    std::string_view name = {};        // "register"
    std::string_view operands = {};    // "PATH.app", as the synopsis shows them
    std::string_view description = {}; // one paragraph
    /// After this many operands, every argument is an operand, options and
    /// "--" too (the arguments that `open` hands on); 0: options anywhere.
    std::size_t optionsBefore = 0;
};

struct ToolDeclaration {
    std::string_view name = {};    // "mkbundle"
    std::string_view summary = {}; // what it does, in the words that follow "name -"
    /// A tool without commands: its operands, and where its options end (the
    /// name and description are the tool's own).
    ToolCommand bare = {};
    std::span<const ToolCommand> commands = {};
    std::span<const ToolOption> options = {};
};

/// A command line that cannot be read: `message` says why, in one line.
struct UsageError {
    std::string message;
};

struct ParsedOption {
    int id = {};
    std::string value; // empty for a flag
};

struct ParsedCommandLine {
    bool help = false;                 // -h or --help: nothing else was read
    std::size_t command = 0;           // the place of the command in the table
    const ToolOption* form = nullptr;  // the form option given, if any
    std::vector<ParsedOption> options; // in the order given
    std::vector<std::string> operands;
};

/// Reads `arguments` (those after the program name) as `tool` declares them:
/// options anywhere until "--", each value the next argument, -h and --help
/// where the tool's own options go (anywhere, or before the command). Throws
/// UsageError on an option the tool or its command does not take, a value
/// missing, or a command missing or unknown.
ParsedCommandLine ParseCommandLine(const ToolDeclaration& tool,
                                   const std::vector<std::string>& arguments);

/// The one line to show for a command line that cannot be read.
std::string UsageErrorLine(const ToolDeclaration& tool, const UsageError& error);

/// What --help prints: the synopsis, the commands and the options with their
/// descriptions, and where the manual is.
std::string UsageText(const ToolDeclaration& tool);

/// The synopsis lines alone, as --help starts.
std::string SynopsisText(const ToolDeclaration& tool);

/// One way of calling the tool: its command (or empty) and what follows it.
struct SynopsisLine {
    std::string command;
    /// What the lines of a synopsis are never broken in: "[--system]",
    /// "[--quiet-period MILLISECONDS]", "PATH.app".
    std::vector<std::string> groups;
};

/// Shared by --help and the man page: a line a command and a form, and one
/// for --help.
std::vector<SynopsisLine> SynopsisLines(const ToolDeclaration& tool);

/// The words of `text`, split at its spaces.
std::vector<std::string> Words(std::string_view text);

/// The names of the commands that take `option`, joined by ", ".
std::string CommandsTaking(const ToolDeclaration& tool, const ToolOption& option);

/// The man page: NAME, SYNOPSIS, COMMANDS and OPTIONS from the declaration,
/// around the prose (roff, from its DESCRIPTION section on); the generated
/// sections follow DESCRIPTION.
std::string ManPage(const ToolDeclaration& tool, std::string_view prose, std::string_view version);
