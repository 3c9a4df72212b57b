// The command-line machinery every tool shares, on a small tool declared here:
// what the parser takes and refuses, and that --help and the man page show
// what was declared, whole and safely.

#include "CommandLine.h"
#include "LaunchSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

namespace {

// Option ids; the parser reports each option taken by its id.
enum : int { all, name, wait };

// Bit n stands for commands[n]: add is bit 0 and run is bit 1. sit has no bit, so no option
// belongs to it.
constexpr unsigned add = 1u << 0, run = 1u << 1;

// As the parse cases show, run reads no option after its first operand, while add reads options
// anywhere among its operands.
constexpr ToolCommand commands[] = {
    {.name = "add", .operands = "FILE", .description = "Adds."},
    {.name = "run",
     .operands = "PROGRAM [ARGUMENT...]",
     .description = "Runs.",
     .optionsBefore = 1},
    {.name = "sit", .operands = "", .description = "Sits."},
};

// Descriptions that roff would read as requests or escapes, were they written
// as they stand.
constexpr ToolOption options[] = {
    {.id = all, .name = "--all", .description = ".so /etc/passwd", .commands = add},
    {.id = name,
     .name = "--name",
     .shortName = "-n",
     .argument = "NAME",
     .description = "'br a back\\slash, a \\fBfont\\fR and a-hyphen, over a line long enough to "
                    "be wrapped twice in the summary that --help prints for the tool's users",
     .commands = add,
     .repeatable = true},
    {.id = wait,
     .name = "-w",
     .description = "Waits.",
     .commands = run,
     .formOperands = "PROGRAM FILE..."},
};

constexpr ToolDeclaration tool = {
    .name = "tool", .summary = "do things", .commands = commands, .options = options};

constexpr ToolOption bareOptions[] = {
    {.id = name, .name = "--name", .shortName = "-n", .argument = "NAME", .description = "Names."},
};

// A tool with no commands: operands and options follow the tool's name directly.
constexpr ToolDeclaration bareTool = {.name = "bare",
                                      .summary = "do one thing",
                                      .bare = {.operands = "FILE...", .optionsBefore = 0},
                                      .options = bareOptions};

// The defaults describe a parse of command 0 with no options, no operands, no help and no form.
struct Expected {
    std::size_t command = 0;
    std::vector<std::pair<int, std::string>> options = {};
    std::vector<std::string> operands = {};
    bool help = false;
    bool form = false;
};

struct ParseCase {
    std::vector<std::string> arguments = {};
    std::optional<Expected> expected = {}; // nothing: refused with `refusal`
    std::string refusal = {};
};

// Brackets show each argument's bounds in a trace, so {"add", ""} reads [add][].
std::string described(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        text += "[" + argument + "]";
    }
    return text;
}

void expectParses(const ToolDeclaration& declaration, const std::vector<ParseCase>& cases) {
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(described(c.arguments));
        // A refused case passes only if ParseCommandLine throws UsageError with exactly the
        // expected message.
        if (!c.expected) {
            try {
                ParseCommandLine(declaration, c.arguments);
                ADD_FAILURE() << "taken";
            } catch (const UsageError& error) {
                EXPECT_EQ(error.message, c.refusal);
            }
            continue;
        }
        const ParsedCommandLine parsed = ParseCommandLine(declaration, c.arguments);
        EXPECT_EQ(parsed.help, c.expected->help);
        // Once help is asked for, the other fields are not compared.
        if (parsed.help) {
            continue;
        }
        EXPECT_EQ(parsed.command, c.expected->command);
        std::vector<std::pair<int, std::string>> given;
        for (const ParsedOption& option : parsed.options) {
            given.emplace_back(option.id, option.value);
        }
        EXPECT_EQ(given, c.expected->options);
        EXPECT_EQ(parsed.operands, c.expected->operands);
        EXPECT_EQ(parsed.form != nullptr, c.expected->form);
    }
}

TEST(ParseCommandLine, TakesOnlyWhatACommandDeclares) {
    // An argument echoed in a refusal comes back with control characters written as \n or \x1b, so
    // the message stays on one line.
    expectParses(
        tool,
        {
            {{}, std::nullopt, "no command"},
            {{"frob"}, std::nullopt, "unknown command frob"},
            {{"fr\nob"}, std::nullopt, "unknown command fr\\nob"},
            {{"--help"}, Expected{.help = true}},
            {{"-h", "frob"}, Expected{.help = true}},
            // The tool's own options go before the command.
            {{"add", "--help"}, std::nullopt, "unknown option --help"},
            {{"add", "--all", "x"},
             Expected{.command = 0, .options = {{all, ""}}, .operands = {"x"}}},
            {{"add", "x", "--all"},
             Expected{.command = 0, .options = {{all, ""}}, .operands = {"x"}}},
            {{"add", "-n", "a", "--name", "b"},
             Expected{.command = 0, .options = {{name, "a"}, {name, "b"}}}},
            // A value is the next argument, whatever it looks like.
            {{"add", "--name", "--all"}, Expected{.command = 0, .options = {{name, "--all"}}}},
            {{"add", "--name"}, std::nullopt, "--name needs a value"},
            {{"add", "--", "--all", "-"}, Expected{.command = 0, .operands = {"--all", "-"}}},
            {{"add", "-"}, Expected{.command = 0, .operands = {"-"}}},
            // Another command's option, a near spelling, a value joined with '='.
            {{"sit", "--all"}, std::nullopt, "unknown option --all"},
            {{"add", "--al"}, std::nullopt, "unknown option --al"},
            {{"add", "--name=x"}, std::nullopt, "unknown option --name=x"},
            {{"add", "-\x1b[2J"}, std::nullopt, "unknown option -\\x1b[2J"},
            {{"add", "-w"}, std::nullopt, "unknown option -w"},
        });
}

TEST(ParseCommandLine, AFormComesRightAfterItsCommandAndHandsOnWhatFollowsTheOperands) {
    // -w is taken only directly after run, and only once. After the first operand, everything,
    // including -w, --all, -- and -h, passes on as operands. A -- before -w makes it an operand
    // and chooses no form.
    expectParses(
        tool,
        {
            {{"run", "-w", "p", "f"},
             Expected{.command = 1, .options = {{wait, ""}}, .operands = {"p", "f"}, .form = true}},
            {{"run", "-w", "-w", "p"}, std::nullopt, "unknown option -w"},
            {{"run", "--all", "p"}, std::nullopt, "unknown option --all"},
            {{"run", "p", "-w", "--all", "--", "-h"},
             Expected{.command = 1, .operands = {"p", "-w", "--all", "--", "-h"}}},
            {{"run", "--", "-w"}, Expected{.command = 1, .operands = {"-w"}}},
        });
}

TEST(ParseCommandLine, AToolWithoutCommandsReadsHelpAmongItsOptions) {
    // An empty command line is taken. --help is found among the operands and wins over a later
    // unknown option. -- stops option reading, so a later --help is an operand.
    expectParses(bareTool, {
                               {{}, Expected{}},
                               {{"f", "-n", "x", "g"},
                                Expected{.options = {{name, "x"}}, .operands = {"f", "g"}}},
                               {{"f", "--help", "--frob"}, Expected{.help = true}},
                               {{"--", "--help"}, Expected{.operands = {"--help"}}},
                               {{"--frob"}, std::nullopt, "unknown option --frob"},
                           });
    // The refusal line ends by pointing to the tool's --help.
    EXPECT_EQ(UsageErrorLine(bareTool, UsageError{"no file"}), "no file (bare --help tells more)");
}

TEST(UsageText, ShowsEveryCommandAndOptionOnLinesOfAt79Columns) {
    const std::string text = UsageText(tool);
    std::istringstream lines(text);
    // This local `all` hides the enum's `all` within the test.
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        // Every line must fit in 79 columns.
        EXPECT_LE(line.size(), 79u) << line;
        all.push_back(line);
    }
    // Matches whole lines only, so the indentation is part of what is checked.
    const auto hasLine = [&](const std::string& wanted) {
        return std::find(all.begin(), all.end(), wanted) != all.end();
    };
    EXPECT_TRUE(hasLine("usage: tool add [--all] [-n NAME]... FILE")) << text;
    EXPECT_TRUE(hasLine("       tool run PROGRAM [ARGUMENT...]")) << text;
    EXPECT_TRUE(hasLine("       tool run -w PROGRAM FILE...")) << text;
    EXPECT_TRUE(hasLine("       tool sit")) << text;
    EXPECT_TRUE(hasLine("       tool --help")) << text;
    EXPECT_TRUE(hasLine("  -n, --name NAME (add)")) << text;
    EXPECT_TRUE(hasLine("  -w PROGRAM FILE... (run)")) << text;
    // The description appears as written, backslashes and all, indented under its option.
    EXPECT_NE(text.find("      'br a back\\slash, a \\fBfont\\fR and a-hyphen, over a line long"),
              std::string::npos)
        << text;
}

TEST(UsageText, NeverBreaksAnOptionFromItsValue) {
    constexpr ToolOption many[] = {
        {.id = 0, .name = "--first-long-option", .argument = "FIRST-VALUE"},
        {.id = 1, .name = "--second-long-option", .argument = "SECOND-VALUE"},
        {.id = 2, .name = "--third-long-option", .argument = "THIRD-VALUE"},
    };
    // Three long options with values, too wide for one synopsis line.
    const ToolDeclaration wide = {
        .name = "wide", .summary = "wrap", .bare = {.operands = "FILE"}, .options = many};
    const std::string text = SynopsisText(wide);
    EXPECT_NE(text.find("[--third-long-option THIRD-VALUE]"), std::string::npos) << text;
    // Each line after the first under the first option.
    EXPECT_NE(text.find("\n            [--second-long-option SECOND-VALUE]\n"), std::string::npos)
        << text;
}

// The page as groff shows it to a reader, with what groff warns about.
ProgramRun rendered(const std::string& page) {
    // The -P flags ask grotty for plain characters, without bold, underline or overstriking, so
    // plain text searches can match the output.
    ScratchFolder temp;
    WriteFile(temp.path() / "tool.1", page);
    return RunProgram("/usr/bin/groff", temp.path(),
                      {"-man", "-ww", "-Tutf8", "-P-cbou", "tool.1"});
}

TEST(ManPage, ShowsEveryOptionAsWrittenAndThePlacesOfTheProse) {
    const std::string prose = ".SH DESCRIPTION\nTool prose.\n.SH EXIT STATUS\nZero.\n";
    // Empty errors under -ww mean groff raised no warning for the page.
    const ProgramRun run = rendered(ManPage(tool, prose, "9.9"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    std::string text = run.output;
    // Filled text comes in lines of the terminal's width: read it as one.
    for (std::size_t at; (at = text.find("\n       ")) != std::string::npos;) {
        text.replace(at, 8, " ");
    }
    // Repeated until no double space is left, so a run of any length becomes one space.
    for (std::size_t at; (at = text.find("  ")) != std::string::npos;) {
        text.replace(at, 2, " ");
    }
    for (const char* wanted :
         {"tool - do things", "tool add [--all] [-n NAME]... FILE", "tool run -w PROGRAM FILE...",
          "tool --help", "-n, --name NAME (add)", ".so /etc/passwd",
          "'br a back\\slash, a \\fBfont\\fR and a-hyphen", "-w PROGRAM FILE... (run)",
          "-h, --help", "AppInterface 9.9"}) {
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    }
    // The prose's sections must surround the generated ones in this order.
    const std::size_t description = text.find("DESCRIPTION");
    const std::size_t options = text.find("OPTIONS");
    const std::size_t exitStatus = text.find("EXIT STATUS");
    EXPECT_LT(description, text.find("COMMANDS"));
    EXPECT_LT(text.find("COMMANDS"), options);
    EXPECT_LT(options, exitStatus);
    // Needed because a missing EXIT STATUS would give npos, and the comparison before it would
    // still pass.
    EXPECT_NE(exitStatus, std::string::npos);
}

} // namespace
