/*
 * Turns the argument list into AppbundleOptions. ParseCommandLine reads it against
 * appbundleDeclaration, each parsed option sets its field, and the operands become the target and
 * the extra arguments by the rules of the command. Any UsageError raised on the way becomes, in
 * ParseOptions, a Refusal with the usage status and the declaration's usage line.
 */
#include "Options.h"

#include "Refusal.h"

#include <stdexcept>

namespace {

constexpr long longestQuietPeriod = 60'000;

std::chrono::milliseconds quietPeriodOf(const std::string& text) {
    std::size_t used = 0;
    long milliseconds = -1;
    try {
        // stol throws invalid_argument or out_of_range, both logic_errors. Either one leaves
        // milliseconds at -1 and used at 0, so the check below refuses the text.
        milliseconds = std::stol(text, &used);
    } catch (const std::logic_error&) {
    }
    // Trailing text fails the used check: "500ms" parses as 500, but only 3 of its 5 characters
    // are used.
    if (used != text.size() || milliseconds < 0 || milliseconds > longestQuietPeriod) {
        throw UsageError{"--quiet-period takes milliseconds from 0 to " +
                         std::to_string(longestQuietPeriod)};
    }
    return std::chrono::milliseconds(milliseconds);
}

void apply(AppbundleOptions& options, AppbundleOption option, const std::string& value) {
    switch (option) {
    case AppbundleOption::system:
        options.system = true;
        break;
    case AppbundleOption::replace:
        options.replace = true;
        break;
    case AppbundleOption::makeDefault:
        options.makeDefault = true;
        break;
    case AppbundleOption::withDocuments:
        options.withDocuments = true;
        break;
    case AppbundleOption::quietPeriod:
        options.quietPeriod = quietPeriodOf(value);
        break;
    }
}

AppbundleOptions parse(const std::vector<std::string>& arguments) {
    const ParsedCommandLine parsed = ParseCommandLine(appbundleDeclaration, arguments);
    AppbundleOptions options;
    // When help is asked for, nothing else is read and the options keep their defaults, command
    // help among them.
    if (parsed.help) {
        return options;
    }
    options.command = static_cast<Command>(parsed.command);
    for (const ParsedOption& option : parsed.options) {
        apply(options, static_cast<AppbundleOption>(option.id), option.value);
    }
    const std::vector<std::string>& operands = parsed.operands;
    // watch takes any number of folders, none included, and no target.
    if (options.command == Command::watch) {
        options.extra = operands;
        return options;
    }
    const bool takesTarget = options.command != Command::list;
    if (takesTarget && operands.empty()) {
        throw UsageError{arguments[0] + " needs a bundle"};
    }
    if (!takesTarget && !operands.empty()) {
        throw UsageError{"list takes no bundle"};
    }
    // -a needs at least two operands: the bundle and one or more documents.
    if (options.withDocuments && operands.size() < 2) {
        throw UsageError{"open -a needs a bundle and a file or URL"};
    }
    if (takesTarget) {
        options.target = operands.front();
        options.extra.assign(operands.begin() + 1, operands.end());
        // Only open passes further operands on; every other command that takes a target takes
        // exactly one.
        if (options.command != Command::open && !options.extra.empty()) {
            throw UsageError{arguments[0] + " takes one bundle"};
        }
    }
    return options;
}

} // namespace

AppbundleOptions ParseOptions(const std::vector<std::string>& arguments) {
    try {
        return parse(arguments);
    } catch (const UsageError& error) {
        throw Refusal{usageStatus, UsageErrorLine(appbundleDeclaration, error)};
    }
}
