/*
 * Turns the arguments after the program name into a BundleOptions. ParseCommandLine first reads
 * them against mkbundle's declaration. Each parsed option is then applied, in command-line order,
 * to a default-constructed BundleOptions, and the operands become the resources. A help request
 * returns before anything else is looked at, and the checks for an output and a program run only
 * after every option has been applied.
 */
#include "Options.h"

#include "MkbundleDeclaration.h"
#include "Quoted.h"
#include "SystemFloor.h"

namespace {

// Maps one parsed option onto its field. Single-value options overwrite, so if the parser passes
// one twice, the later value wins. Repeatable ones append in the order given, and flags only set
// their bool.
void apply(BundleOptions& options, MkbundleOption option, const std::string& value) {
    switch (option) {
    case MkbundleOption::output:
        options.output = value;
        break;
    case MkbundleOption::launch:
        options.launchName = value;
        break;
    case MkbundleOption::identifier:
        options.identifier = value;
        break;
    case MkbundleOption::launcher:
        options.launcher = value;
        break;
    case MkbundleOption::force:
        options.force = true;
        break;
    case MkbundleOption::bundleLibraries:
        options.bundleLibraries = true;
        break;
    case MkbundleOption::includeLibrary:
        options.libraryChoice.include.push_back(value);
        break;
    case MkbundleOption::excludeLibrary:
        options.libraryChoice.exclude.push_back(value);
        break;
    case MkbundleOption::allowMissing:
        options.allowMissing = true;
        break;
    case MkbundleOption::listLibraries:
        options.listLibraries = true;
        break;
    case MkbundleOption::glibcFloor:
        // The floor is checked while parsing, so a value such as "2.x" is a UsageError (exit
        // status 2 in main) rather than a refusal during planning.
        if (!IsVersionNumber(value)) {
            throw UsageError{"--glibc-floor takes a version such as 2.31, not " + Quoted(value)};
        }
        options.glibcFloor = value;
        break;
    case MkbundleOption::icon:
        options.desktop.icon = value;
        break;
    case MkbundleOption::displayName:
        options.desktop.displayName = value;
        break;
    case MkbundleOption::localizedName:
        options.desktop.localizedNames.push_back(value);
        break;
    case MkbundleOption::category:
        options.desktop.category = value;
        break;
    case MkbundleOption::passArguments:
        options.documents.passArguments = true;
        break;
    case MkbundleOption::documentType:
        options.documents.documentTypes.push_back(value);
        break;
    case MkbundleOption::urlScheme:
        options.documents.urlSchemes.push_back(value);
        break;
    case MkbundleOption::infoPlist:
        options.infoPlist = value;
        break;
    }
}

} // namespace

BundleOptions ParseOptions(const std::vector<std::string>& arguments) {
    const ParsedCommandLine parsed = ParseCommandLine(mkbundleDeclaration, arguments);
    BundleOptions options;
    // With help, neither options nor operands are applied or checked, so "mkbundle --help" alone
    // succeeds.
    options.help = parsed.help;
    if (options.help) {
        return options;
    }
    for (const ParsedOption& option : parsed.options) {
        apply(options, static_cast<MkbundleOption>(option.id), option.value);
    }
    // Operand order is kept as given; nothing here checks that the resources exist.
    options.resources.assign(parsed.operands.begin(), parsed.operands.end());
    // Checked only after all options are applied, since --list-libraries may come before or after
    // where -o would be.
    if (options.output.empty() && !options.listLibraries) {
        throw UsageError{"no output bundle (-o NAME.app)"};
    }
    if (options.resources.empty()) {
        throw UsageError{"no program to wrap"};
    }
    return options;
}
