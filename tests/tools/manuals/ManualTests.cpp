// The tools as their users read about them: every option and command the
// parsers take is in --help and in the installed man page, and nothing else is
// taken. Read from the built programs and pages, and from the declarations the
// parsers read, so that an option parsed outside the declaration, or declared
// and not shown, shows up.

#include "AppbundleDeclaration.h"
#include "LaunchSupport.h"
#include "MkbundleDeclaration.h"
#include "PluginHostDeclaration.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

struct Tool {
    const char* name;
    const char* program;
    const ToolDeclaration& declaration;
};

const Tool tools[] = {
    {"mkbundle", APPINTERFACE_MKBUNDLE_PATH, mkbundleDeclaration},
    {"appbundle", APPINTERFACE_APPBUNDLE_PATH, appbundleDeclaration},
    {"plugin-host", APPINTERFACE_PLUGIN_HOST_PATH, pluginHostDeclaration},
};

fs::path pageOf(const Tool& tool) {
    return fs::path(APPINTERFACE_MAN_PAGES_DIR) / (std::string(tool.name) + ".1");
}

// What a tool says it takes: its commands (none: one nameless) and, for each,
// its options; "" holds those that go before the command.
struct Described {
    std::set<std::string> commands;
    std::map<std::string, std::set<std::string>> options;
    // Options shown with one value after them.
    std::set<std::string> withValue;
};

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;) {
        parts.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// "-o, --output NAME.app" or "--system (register, list)": the option's names,
// what follows them, and the commands in parentheses.
void readHeading(std::string heading, Described& described) {
    std::vector<std::string> commands{""};
    const std::size_t open = heading.find(" (");
    if (open != std::string::npos && heading.back() == ')') {
        commands = Split(heading.substr(open + 2, heading.size() - open - 3), ", ");
        heading.resize(open);
    }
    std::vector<std::string> words;
    std::istringstream stream(heading);
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    std::vector<std::string> names;
    std::size_t after = 0;
    while (after < words.size() && words[after].starts_with("-")) {
        std::string name = words[after++];
        if (name.ends_with(",")) {
            name.pop_back();
        }
        names.push_back(name);
    }
    for (const std::string& name : names) {
        for (const std::string& command : commands) {
            described.options[command].insert(name);
        }
        if (words.size() - after == 1) {
            described.withValue.insert(name);
        }
    }
}

// --help: the headings under "Commands:" and "Options:", two spaces in.
Described FromHelp(const std::string& help) {
    Described described;
    std::istringstream lines(help);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != ' ') {
            section = line;
        } else if (line.size() > 2 && line[2] != ' ') {
            if (section == "Commands:") {
                described.commands.insert(line.substr(2));
            } else if (section == "Options:") {
                readHeading(line.substr(2), described);
            }
        }
    }
    return described;
}

// The text of a man page's line with its fonts and escapes taken out.
std::string Plain(std::string roff) {
    static const std::regex escapes(R"(\\f[BIRP]|\\&)");
    roff = std::regex_replace(roff, escapes, "");
    for (const auto& [escape, plain] : std::vector<std::pair<std::string, std::string>>{
             {"\\-", "-"}, {"\\ ", " "}, {"\\e", "\\"}}) {
        for (std::size_t at; (at = roff.find(escape)) != std::string::npos;) {
            roff.replace(at, escape.size(), plain);
        }
    }
    return roff;
}

// The man page: the line after each .TP in COMMANDS and OPTIONS.
Described FromPage(const std::string& page) {
    Described described;
    std::istringstream lines(page);
    std::string section;
    bool heading = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(".SH ")) {
            section = line.substr(4);
        } else if (line == ".TP") {
            heading = true;
            continue;
        } else if (heading && section == "COMMANDS") {
            const std::string plain = Plain(line);
            described.commands.insert(plain.substr(0, plain.find(' ')));
        } else if (heading && section == "OPTIONS") {
            readHeading(Plain(line), described);
        }
        heading = false;
    }
    return described;
}

std::set<std::string> AllOptions(const Described& described) {
    std::set<std::string> all;
    for (const auto& [command, options] : described.options) {
        all.insert(options.begin(), options.end());
    }
    return all;
}

// What the declaration says the parser takes, in the same shape.
Described FromDeclaration(const ToolDeclaration& tool) {
    Described declared;
    declared.options[""] = {"--help", "-h"};
    for (const ToolCommand& command : tool.commands) {
        declared.commands.emplace(command.name);
    }
    for (const ToolOption& option : tool.options) {
        for (const std::string_view name : {option.name, option.shortName}) {
            if (name.empty()) {
                continue;
            }
            if (tool.commands.empty()) {
                declared.options[""].emplace(name);
            }
            for (std::size_t command = 0; command < tool.commands.size(); ++command) {
                if ((option.commands & (1u << command)) != 0) {
                    declared.options[std::string(tool.commands[command].name)].emplace(name);
                }
            }
            if (!option.argument.empty()) {
                declared.withValue.emplace(name);
            }
        }
    }
    return declared;
}

constexpr const char* notAnOption = "--zzz-no-such-option";

class ToolManualTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing a probe starts may touch the user's folders.
        setenv("HOME", temp.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (temp.path() / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (temp.path() / "config").c_str(), 1);
    }

    ProgramRun run(const Tool& tool, const std::vector<std::string>& arguments) {
        return RunProgram(tool.program, temp.path(), arguments, std::chrono::seconds(20));
    }

    Described help(const Tool& tool) {
        const ProgramRun shown = run(tool, {"--help"});
        EXPECT_TRUE(WIFEXITED(shown.status) && WEXITSTATUS(shown.status) == 0) << tool.name;
        EXPECT_TRUE(shown.output.starts_with("usage: ")) << shown.output;
        return FromHelp(shown.output);
    }

    ScratchFolder temp;
};

TEST_F(ToolManualTest, HelpAndManPageDescribeTheSameCommandsAndOptions) {
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.name);
        const Described shown = help(tool);
        const Described paged = FromPage(ReadFile(pageOf(tool)));
        EXPECT_EQ(shown.commands, paged.commands);
        EXPECT_EQ(shown.options, paged.options);
        EXPECT_EQ(shown.withValue, paged.withValue);
        const Described declared = FromDeclaration(tool.declaration);
        EXPECT_EQ(shown.commands, declared.commands);
        EXPECT_EQ(shown.options, declared.options);
        EXPECT_EQ(shown.withValue, declared.withValue);
    }
}

// What the issue found missing from the pages, and what they must go on naming.
TEST_F(ToolManualTest, ManPagesNameWhatUsersLookFor) {
    struct Named {
        const char* tool;
        const char* command; // "" for a tool without commands
        const char* option;  // "" for the command itself
    };
    const Named named[] = {
        {"mkbundle", "", "--glibc-floor"},
        {"mkbundle", "", "--pass-arguments"},
        {"mkbundle", "", "--document-type"},
        {"mkbundle", "", "--url-scheme"},
        {"mkbundle", "", "--info-plist"},
        {"mkbundle", "", "--bundle-libraries"},
        {"mkbundle", "", "--list-libraries"},
        {"mkbundle", "", "-o"},
        {"appbundle", "check", ""},
        {"appbundle", "watch", ""},
        {"appbundle", "open", "-a"},
        {"appbundle", "register", "--replace"},
        {"appbundle", "register", "--default"},
        {"appbundle", "watch", "--quiet-period"},
        {"appbundle", "unregister", "--system"},
    };
    for (const Named& wanted : named) {
        SCOPED_TRACE(std::string(wanted.tool) + " " + wanted.command + " " + wanted.option);
        const Tool& tool = *std::find_if(std::begin(tools), std::end(tools), [&](const Tool& t) {
            return std::string(t.name) == wanted.tool;
        });
        Described paged = FromPage(ReadFile(pageOf(tool)));
        if (*wanted.command != '\0') {
            EXPECT_TRUE(paged.commands.contains(wanted.command));
        }
        if (*wanted.option != '\0') {
            EXPECT_TRUE(paged.options[wanted.command].contains(wanted.option));
        }
    }
}

// Every option any tool describes, and spellings near them, tried on every
// command of every tool: the parser takes exactly those described there.
TEST_F(ToolManualTest, ParsersTakeExactlyTheOptionsDescribedForEachCommand) {
    std::map<std::string, Described> described;
    std::set<std::string> candidates{"-x", "--version"};
    std::set<std::string> commandCandidates{"help", "remove", "reg"};
    for (const Tool& tool : tools) {
        described[tool.name] = help(tool);
        const Described declared = FromDeclaration(tool.declaration);
        const Described& shown = described[tool.name];
        for (const Described* source : {&shown, &declared}) {
            for (const std::string& option : AllOptions(*source)) {
                candidates.insert(option);
                // Abbreviations and joined values are not taken.
                if (option.starts_with("--")) {
                    candidates.insert(option.substr(0, option.size() - 1));
                }
                if (source->withValue.contains(option)) {
                    candidates.insert(option + "=1");
                }
            }
            commandCandidates.insert(source->commands.begin(), source->commands.end());
        }
    }
    for (const Tool& tool : tools) {
        const Described& own = described[tool.name];
        // The commands: each one described is taken, no other is.
        for (const std::string& command : commandCandidates) {
            if (own.commands.empty()) {
                break;
            }
            SCOPED_TRACE(std::string(tool.name) + " " + command);
            const ProgramRun probe = run(tool, {command, notAnOption});
            const bool taken =
                probe.errors.find("unknown command " + command + " (") == std::string::npos;
            EXPECT_EQ(taken, own.commands.contains(command)) << probe.errors;
        }
        std::vector<std::string> places{""};
        places.insert(places.end(), own.commands.begin(), own.commands.end());
        for (const std::string& command : places) {
            const auto listed = own.options.find(command);
            for (const std::string& option : candidates) {
                SCOPED_TRACE(std::string(tool.name) + " " + command + " " + option);
                std::vector<std::string> arguments;
                if (!command.empty()) {
                    arguments.push_back(command);
                }
                arguments.push_back(option);
                arguments.push_back(notAnOption);
                const ProgramRun probe = run(tool, arguments);
                // Before the command, a word that is no option is taken for a command.
                const bool taken =
                    probe.errors.find("unknown option " + option + " (") == std::string::npos &&
                    probe.errors.find("unknown command " + option + " (") == std::string::npos;
                const bool isDescribed =
                    listed != own.options.end() && listed->second.contains(option);
                EXPECT_EQ(taken, isDescribed) << probe.output << probe.errors;
                if (!taken) {
                    EXPECT_TRUE(WIFEXITED(probe.status) && WEXITSTATUS(probe.status) == 2);
                    EXPECT_EQ(probe.errors.find('\n'), probe.errors.size() - 1);
                } else if (option != "--help" && option != "-h") {
                    // A flag is shown without a value; one shown with a value takes it.
                    const bool takesValue = own.withValue.contains(option);
                    arguments.pop_back();
                    const std::string expected = takesValue
                                                     ? option + " needs a value"
                                                     : std::string("unknown option ") + notAnOption;
                    if (!takesValue) {
                        arguments.push_back(notAnOption);
                    }
                    EXPECT_NE(run(tool, arguments).errors.find(expected), std::string::npos)
                        << expected;
                }
            }
        }
    }
}

// What each tool says of a command line it cannot read: one line, naming the
// trouble and where to read more, status 2.
TEST_F(ToolManualTest, CommandLinesThatCannotBeReadAreOneLineAndStatusTwo) {
    struct Unreadable {
        std::size_t tool; // in `tools`
        std::vector<std::string> arguments;
        const char* message;
    };
    const Unreadable cases[] = {
        {0, {"probe"}, "no output bundle (-o NAME.app)"},
        {0, {"-o", "Out.app"}, "no program to wrap"},
        {0,
         {"--glibc-floor", "2.x", "-o", "Out.app", "probe"},
         "--glibc-floor takes a version such as 2.31, not '2.x'"},
        {0, {"-o"}, "-o needs a value"},
        {1, {}, "no command"},
        {1, {"regster", "Hello.app"}, "unknown command regster"},
        {1, {"register"}, "register needs a bundle"},
        {1, {"check", "A.app", "B.app"}, "check takes one bundle"},
        {1, {"list", "Hello"}, "list takes no bundle"},
        {1, {"open", "-a", "Hello"}, "open -a needs a bundle and a file or URL"},
        {1, {"open", "--system", "Hello"}, "unknown option --system"},
        {1, {"watch", "--quiet-period"}, "--quiet-period needs a value"},
        {1,
         {"watch", "--quiet-period", "60001"},
         "--quiet-period takes milliseconds from 0 to 60000"},
        {1, {"watch", "--quiet-period", "-1"}, "--quiet-period takes milliseconds from 0 to 60000"},
        {1, {"watch", "--quiet-period", "5s"}, "--quiet-period takes milliseconds from 0 to 60000"},
        {2, {}, "no bundle"},
        {2, {"mathplugin.bundle"}, "no function to call"},
    };
    for (const Unreadable& c : cases) {
        const Tool& tool = tools[c.tool];
        SCOPED_TRACE(std::string(tool.name) + " " + c.message);
        const ProgramRun probe = run(tool, c.arguments);
        EXPECT_TRUE(WIFEXITED(probe.status) && WEXITSTATUS(probe.status) == 2);
        EXPECT_EQ(probe.output, "");
        EXPECT_EQ(probe.errors, std::string(tool.name) + ": " + c.message + " (" + tool.name +
                                    " --help tells more)\n");
    }
}

// After the bundle, open hands everything on, options and "--" too: here to a
// bundle it cannot find, which is the refusal (status 1), not the command line.
TEST_F(ToolManualTest, OpenReadsNoOptionAfterTheBundle) {
    const ProgramRun probe =
        run(tools[1], {"open", "./Absent.app", "--system", "-a", "--", notAnOption});
    EXPECT_TRUE(WIFEXITED(probe.status) && WEXITSTATUS(probe.status) == 1) << probe.errors;
    EXPECT_EQ(probe.errors.find("unknown option"), std::string::npos) << probe.errors;
    EXPECT_NE(probe.errors.find("Absent"), std::string::npos) << probe.errors;
}

TEST_F(ToolManualTest, ManPagesFormatWithoutWarnings) {
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.name);
        const ProgramRun checked =
            RunProgram("/usr/bin/groff", temp.path(), {"-man", "-ww", "-z", pageOf(tool).string()});
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(checked.errors, "");
        const ProgramRun shown =
            RunProgram("/usr/bin/man", temp.path(), {"--warnings", "-l", pageOf(tool).string()});
        EXPECT_EQ(shown.status, 0);
        EXPECT_EQ(shown.errors, "");
        EXPECT_NE(shown.output.find(tool.name), std::string::npos);
    }
}

// The CMake rule that makes bundles: each of its arguments but those that name
// the program, the bundle and the resources is the mkbundle option of that
// name, and it passes mkbundle only what mkbundle takes.
TEST_F(ToolManualTest, TheBundleRuleMapsItsArgumentsToOptionsMkbundleDescribes) {
    const std::set<std::string> options = help(tools[0]).options.at("");
    const std::string rule = ReadFile(APPINTERFACE_BUNDLE_RULE_PATH);

    static const std::regex option(R"((^|[\s(])(--?[a-z][a-z-]*))");
    std::set<std::string> used;
    for (auto match = std::sregex_iterator(rule.begin(), rule.end(), option);
         match != std::sregex_iterator(); ++match) {
        used.insert((*match)[2]);
    }
    EXPECT_TRUE(used.contains("--document-type"));
    for (const std::string& name : used) {
        EXPECT_TRUE(options.contains(name)) << name;
    }

    // cmake_parse_arguments(PARSE_ARGV 0 BUNDLE "<flags>" "<one value>" "<many values>")
    static const std::regex keywords(
        R"re(cmake_parse_arguments\(PARSE_ARGV 0 BUNDLE\s+"([^"]*)"\s+"([^"]*)"\s+"([^"]*)"\))re");
    std::smatch lists;
    ASSERT_TRUE(std::regex_search(rule, lists, keywords));
    const std::set<std::string> notOptions{"TARGET", "NAME", "OUTPUT_DIRECTORY", "RESOURCES"};
    for (std::size_t list = 1; list <= 3; ++list) {
        for (const std::string& keyword : Split(lists[list], ";")) {
            if (notOptions.contains(keyword)) {
                continue;
            }
            std::string name = "--";
            for (const char c : keyword) {
                name += c == '_' ? '-' : static_cast<char>(std::tolower(c));
            }
            // A keyword of many values is the option given once for each.
            if (list == 3 && name.ends_with("s")) {
                name.pop_back();
            }
            EXPECT_TRUE(options.contains(name)) << keyword;
            EXPECT_TRUE(used.contains(name)) << keyword;
        }
    }
}

} // namespace
