// The man page of a declared tool, in the man macros that groff and mandoc read.
#include "CommandLine.h"

#include <cctype>

namespace {

// Text as roff prints it: a hyphen is a minus (an option's dash, which
// copying from the page keeps), a backslash is itself.
std::string escaped(std::string_view text) {
    std::string roff;
    for (const char c : text) {
        if (c == '-') {
            roff += "\\-";
        } else if (c == '\\') {
            roff += "\\e";
        } else {
            roff += c;
        }
    }
    return roff;
}

// A line of running text: one that starts with a dot or a quote would be read
// as a request.
std::string textLine(std::string_view text) { return "\\&" + escaped(text) + "\n"; }

std::string bold(std::string_view text) { return "\\fB" + escaped(text) + "\\fR"; }

// Synopsis words: names in capitals are to be replaced (italic), other words
// are typed as they stand (bold), the brackets, bars and dots between them
// are neither.
std::string synopsisMarkup(std::string_view words) {
    std::string roff;
    std::size_t i = 0;
    while (i < words.size()) {
        std::size_t end = i;
        const bool word =
            std::isalnum(static_cast<unsigned char>(words[i])) != 0 || words[i] == '-';
        while (end < words.size() && (std::isalnum(static_cast<unsigned char>(words[end])) != 0 ||
                                      words[end] == '-' || words[end] == '_') == word) {
            ++end;
        }
        const std::string_view run = words.substr(i, end - i);
        if (!word) {
            roff += escaped(run);
        } else if (run.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos &&
                   run.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string_view::npos) {
            roff += "\\fI" + escaped(run) + "\\fR";
        } else {
            roff += bold(run);
        }
        i = end;
    }
    return roff;
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string optionHeading(const ToolOption& option) {
    std::string heading;
    if (!option.shortName.empty()) {
        heading += bold(option.shortName) + ", ";
    }
    heading += bold(option.name);
    if (!option.argument.empty()) {
        heading += " " + synopsisMarkup(option.argument);
    }
    if (!option.formOperands.empty()) {
        heading += " " + synopsisMarkup(option.formOperands);
    }
    return heading;
}

} // namespace

std::string ManPage(const ToolDeclaration& tool, std::string_view prose, std::string_view version) {
    std::string page = ".TH " + upper(tool.name) + " 1 \"\" \"AppInterface " +
                       std::string(version) + "\" \"User Commands\"\n";
    page += ".SH NAME\n" + escaped(tool.name) + " \\- " + escaped(tool.summary) + "\n";
    // Names of files and options are neither to be hyphenated nor spread.
    page += ".nh\n.ad l\n.SH SYNOPSIS\n";
    bool first = true;
    for (const SynopsisLine& line : SynopsisLines(tool)) {
        if (!first) {
            page += ".br\n";
        }
        first = false;
        page += bold(tool.name) + " ";
        if (!line.command.empty()) {
            page += bold(line.command) + " ";
        }
        for (const std::string& group : line.groups) {
            // Unbreakable spaces keep an option and its value together.
            std::string words;
            for (const std::string& word : Words(group)) {
                words += (words.empty() ? "" : "\\ ") + synopsisMarkup(word);
            }
            // \& after it: a group's closing dots end no sentence.
            page += words + "\\&\n";
        }
    }

    // The prose's first section (DESCRIPTION) comes before the generated ones,
    // the others after.
    const std::size_t rest = prose.find("\n.SH ");
    const std::string_view description =
        prose.substr(0, rest == std::string_view::npos ? prose.size() : rest + 1);
    page += description;
    if (!tool.commands.empty()) {
        page += ".SH COMMANDS\n";
        for (const ToolCommand& command : tool.commands) {
            page += ".TP\n" + bold(command.name) + " " + synopsisMarkup(command.operands) + "\n";
            page += textLine(command.description);
        }
    }
    page += ".SH OPTIONS\n";
    for (const ToolOption& option : tool.options) {
        page += ".TP\n" + optionHeading(option);
        if (!tool.commands.empty()) {
            page += " (" + CommandsTaking(tool, option) + ")";
        }
        page += "\n" + textLine(option.description);
    }
    page += ".TP\n" + bold(helpShortName) + ", " + bold(helpName) + "\n";
    page += textLine(helpDescription);
    if (rest != std::string_view::npos) {
        page += prose.substr(rest + 1);
    }
    return page;
}
