/*
 * Parses a tool's arguments against its ToolDeclaration and renders its usage and help text.
 * ParseCommandLine first picks a command (when the tool declares any), then an optional form
 * option right after it, then the options and operands. Failures are thrown as UsageError, which
 * UsageErrorLine turns into one line for the user. SynopsisLines builds the grouped words that
 * SynopsisText wraps into the usage block, and UsageText adds the summary, commands, options and
 * help entry after it. An option's commands field is a bit mask indexed by position in
 * tool.commands, and it is consulted only when the tool has commands.
 */
#include "CommandLine.h"

#include "Quoted.h"

#include <cctype>

namespace {

constexpr std::size_t lineWidth = 79;
constexpr std::string_view descriptionIndent = "      ";

bool isHelp(const std::string& argument) {
    return argument == helpName || argument == helpShortName;
}

// A lone "-" is not an option, so it is parsed as an operand.
bool isOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

// Bit `command` of the mask selects the command: a mask of 0b101 means commands 0 and 2. A tool
// without commands takes every option.
bool takes(const ToolDeclaration& tool, const ToolOption& option, std::size_t command) {
    return tool.commands.empty() || (option.commands & (1u << command)) != 0;
}

// With form true only options that have formOperands match, and with false only the others. The
// first declared option whose long or short name equals the argument is returned.
const ToolOption* find(const ToolDeclaration& tool, std::size_t command,
                       const std::string& argument, bool form) {
    for (const ToolOption& option : tool.options) {
        if ((argument == option.name ||
             (!option.shortName.empty() && argument == option.shortName)) &&
            takes(tool, option, command) && option.formOperands.empty() != form) {
            return &option;
        }
    }
    return nullptr;
}

// The words on lines of at most lineWidth, the first line after `first` and
// the others after `indent`; a word is never broken.
std::string wrapped(std::string_view first, std::string_view indent,
                    const std::vector<std::string>& words) {
    // When `first` is empty or ends in a space, no separating space is added before the first
    // word.
    std::string result(first);
    std::size_t column = first.size();
    bool lineEmpty = first.empty() || first.back() == ' ';
    for (const std::string& word : words) {
        // Breaks when the space plus the word would pass column 79: at column 75 a 4-letter word
        // gives 80, so it starts a new line. A word longer than the width still goes whole onto
        // its own line.
        if (!lineEmpty && column + 1 + word.size() > lineWidth) {
            result += "\n";
            result += indent;
            column = indent.size();
            lineEmpty = true;
        }
        if (!lineEmpty) {
            result += ' ';
            ++column;
        }
        result += word;
        column += word.size();
        lineEmpty = false;
    }
    return result + "\n";
}

std::string wrapped(std::string_view first, std::string_view indent, std::string_view text) {
    return wrapped(first, indent, Words(text));
}

// Shows the short name when there is one, then the value's name, e.g. "-q MILLISECONDS".
std::string optionWithValue(const ToolOption& option) {
    std::string text(option.shortName.empty() ? option.name : option.shortName);
    if (!option.argument.empty()) {
        text += " ";
        text += option.argument;
    }
    return text;
}

// "[--system]", "[--quiet-period MILLISECONDS]", ... and the operands after.
std::vector<std::string> synopsisGroups(const ToolDeclaration& tool, std::size_t command,
                                        std::string_view operands) {
    // The optional ones first, then those the tool needs, next to the operands.
    std::vector<std::string> groups;
    for (const bool required : {false, true}) {
        for (const ToolOption& option : tool.options) {
            if (!takes(tool, option, command) || !option.formOperands.empty() ||
                option.required != required) {
                continue;
            }
            const std::string shown = optionWithValue(option);
            // Optional options are bracketed and repeatable ones get "..." appended. Form options
            // are left out here; SynopsisLines gives them lines of their own.
            groups.push_back((required ? shown : "[" + shown + "]") +
                             (option.repeatable ? "..." : ""));
        }
    }
    for (std::string& operand : Words(operands)) {
        groups.push_back(std::move(operand));
    }
    return groups;
}

} // namespace

// Splits on single spaces only, so runs of spaces yield no empty words: "a  b" gives "a" and "b".
// Tabs stay inside words.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            words.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

// With no commands there is one line for the bare operands. Otherwise each command gets a line,
// plus one line per form option it takes, showing that option's name and operands. The help line
// always comes last.
std::vector<SynopsisLine> SynopsisLines(const ToolDeclaration& tool) {
    std::vector<SynopsisLine> lines;
    if (tool.commands.empty()) {
        lines.push_back({"", synopsisGroups(tool, 0, tool.bare.operands)});
    }
    for (std::size_t command = 0; command < tool.commands.size(); ++command) {
        const ToolCommand& declared = tool.commands[command];
        lines.push_back(
            {std::string(declared.name), synopsisGroups(tool, command, declared.operands)});
        for (const ToolOption& option : tool.options) {
            if (takes(tool, option, command) && !option.formOperands.empty()) {
                std::vector<std::string> groups{std::string(option.name)};
                for (std::string& operand : Words(option.formOperands)) {
                    groups.push_back(std::move(operand));
                }
                lines.push_back({std::string(declared.name), std::move(groups)});
            }
        }
    }
    lines.push_back({"", {std::string(helpName)}});
    return lines;
}

// Joins the names with ", ". The result is empty when the tool has no commands.
std::string CommandsTaking(const ToolDeclaration& tool, const ToolOption& option) {
    std::string names;
    for (std::size_t command = 0; command < tool.commands.size(); ++command) {
        if (takes(tool, option, command)) {
            names += (names.empty() ? "" : ", ") + std::string(tool.commands[command].name);
        }
    }
    return names;
}

ParsedCommandLine ParseCommandLine(const ToolDeclaration& tool,
                                   const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    std::size_t next = 0;
    const ToolCommand* command = &tool.bare;
    // With commands, help is recognized only as the first argument. A later help argument is
    // looked up as an ordinary option.
    if (!tool.commands.empty()) {
        if (arguments.empty()) {
            throw UsageError{"no command"};
        }
        if (isHelp(arguments[0])) {
            parsed.help = true;
            return parsed;
        }
        while (parsed.command < tool.commands.size() &&
               tool.commands[parsed.command].name != arguments[0]) {
            ++parsed.command;
        }
        if (parsed.command == tool.commands.size()) {
            throw UsageError{"unknown command " + OneLine(arguments[0])};
        }
        command = &tool.commands[parsed.command];
        next = 1;
        // A form option is recognized only directly after the command name and is recorded with an
        // empty value. What follows it is parsed as usual.
        if (next < arguments.size()) {
            parsed.form = find(tool, parsed.command, arguments[next], true);
            if (parsed.form != nullptr) {
                parsed.options.push_back({parsed.form->id, ""});
                ++next;
            }
        }
    }
    for (std::size_t i = next; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An optionsBefore of 0 means no limit. Otherwise, once that many operands are collected,
        // every later argument is an operand: with 1, "cmd file -x" makes "-x" an operand.
        if (command->optionsBefore != 0 && parsed.operands.size() >= command->optionsBefore) {
            parsed.operands.push_back(argument);
        } else if (argument == "--") {
            parsed.operands.insert(parsed.operands.end(),
                                   arguments.begin() + static_cast<long>(i) + 1, arguments.end());
            break;
        } else if (tool.commands.empty() && isHelp(argument)) {
            parsed.help = true;
            return parsed;
        } else if (isOption(argument)) {
            const ToolOption* option = find(tool, parsed.command, argument, false);
            if (option == nullptr) {
                throw UsageError{"unknown option " + OneLine(argument)};
            }
            std::string value;
            // The value is the next argument taken as is, even if it starts with '-'.
            if (!option->argument.empty()) {
                if (i + 1 >= arguments.size()) {
                    throw UsageError{OneLine(argument) + " needs a value"};
                }
                value = arguments[++i];
            }
            parsed.options.push_back({option->id, value});
        } else {
            parsed.operands.push_back(argument);
        }
    }
    return parsed;
}

// Appends, in parentheses, the tool's name and help option so the user knows where to look.
std::string UsageErrorLine(const ToolDeclaration& tool, const UsageError& error) {
    return error.message + " (" + std::string(tool.name) + " " + std::string(helpName) +
           " tells more)";
}

std::string SynopsisText(const ToolDeclaration& tool) {
    std::string text;
    std::string_view lead = "usage: ";
    // The first line starts with "usage: " and later lines with seven spaces, so the tool names
    // align. Wrapped continuation lines are indented one column past the tool and command name.
    for (const SynopsisLine& line : SynopsisLines(tool)) {
        std::string first = std::string(lead) + std::string(tool.name);
        if (!line.command.empty()) {
            first += " " + line.command;
        }
        const std::string indent(first.size() + 1, ' ');
        text += wrapped(first, indent, line.groups);
        lead = "       ";
    }
    return text;
}

std::string UsageText(const ToolDeclaration& tool) {
    std::string text = SynopsisText(tool);
    // Capitalizes the summary's first character and adds a period, so it expects a non-empty
    // summary.
    text += wrapped("", "",
                    std::string(1, static_cast<char>(std::toupper(tool.summary[0]))) +
                        std::string(tool.summary.substr(1)) + ".");
    if (!tool.commands.empty()) {
        text += "\nCommands:\n";
        for (const ToolCommand& command : tool.commands) {
            text += "  " + std::string(command.name) + "\n";
            text += wrapped(descriptionIndent, descriptionIndent, command.description);
        }
    }
    text += "\nOptions:\n";
    for (const ToolOption& option : tool.options) {
        std::string heading = "  ";
        if (!option.shortName.empty()) {
            heading += std::string(option.shortName) + ", ";
        }
        heading += std::string(option.name);
        if (!option.argument.empty()) {
            heading += " " + std::string(option.argument);
        }
        if (!option.formOperands.empty()) {
            heading += " " + std::string(option.formOperands);
        }
        // For tools with commands, each option heading lists in parentheses the commands that take
        // it.
        if (!tool.commands.empty()) {
            heading += " (" + CommandsTaking(tool, option) + ")";
        }
        text += heading + "\n";
        text += wrapped(descriptionIndent, descriptionIndent, option.description);
    }
    // The help entry is not among the declared options, so it is added after them from the help
    // names and description.
    text += "  " + std::string(helpShortName) + ", " + std::string(helpName) + "\n";
    text += wrapped(descriptionIndent, descriptionIndent, helpDescription);
    text += "\nThe manual tells more: man " + std::string(tool.name) + "\n";
    return text;
}
