#include "Options.h"

#include "Quoted.h"
#include "SystemFloor.h"

#include "AppInterface/BundleConventions.h"

const char* const usageText =
    "usage: mkbundle [--launch NAME] [--identifier ID] [--launcher PATH] [--force]\n"
    "                [--bundle-libraries] [--include-library NAME] [--exclude-library NAME]\n"
    "                [--allow-missing] [--list-libraries] [--glibc-floor X.Y]\n"
    "                [--icon FILE] [--display-name NAME] [--localized-name LANG=NAME]...\n"
    "                [--category " kApplicationCategoryPrefix "KIND]\n"
    "                [--pass-arguments] [--document-type NAME:EXT[,EXT...]:MIME/TYPE[:ICON]]...\n"
    "                [--url-scheme SCHEME]... [--info-plist FILE]\n"
    "                -o NAME.app PROGRAM [RESOURCE...]\n"
    "A resource given as a link is copied as the file it names, under the link's name.\n"
    "Writes NAME.app: the launcher as Contents/MacOS/NAME, an Info.plist, and PROGRAM\n"
    "and the other resources in Contents/Resources. Opening the bundle starts the\n"
    "resource named by --launch (default: PROGRAM's file name).\n"
    "The shared libraries the launcher needs beyond the base system are copied into\n"
    "Contents/Frameworks; with --bundle-libraries, those of PROGRAM and of every other\n"
    "ELF file among the resources too, and each copy that needs them gets a RUNPATH\n"
    "leading there (patchelf writes it).\n"
    "  --include-library NAME  copy the library NAME (libfoo.so.1 or libfoo) although\n"
    "                          it is part of the base system\n"
    "  --exclude-library NAME  leave the library NAME to the system\n"
    "  --allow-missing         leave a library that is not found to the system\n"
    "  --list-libraries        print what would be copied and why; write nothing\n"
    "                          (-o may be left out), with the C library version\n"
    "                          and machine the bundle needs, and the file and\n"
    "                          symbol that need them\n"
    "  --glibc-floor X.Y       refuse a bundle whose files need a C library newer\n"
    "                          than glibc X.Y\n"
    "The icon, names and category are what the desktop shows once the bundle is\n"
    "registered with appbundle.\n"
    "  --pass-arguments        the launcher hands its arguments (documents, links) to\n"
    "                          the program; implied by the next two\n"
    "  --document-type TYPE    the bundle opens files of a type: its name, extensions,\n"
    "                          MIME type and perhaps an icon file (copied in)\n"
    "  --url-scheme SCHEME     the bundle opens SCHEME: links\n"
    "  --info-plist FILE       start from this Info.plist (XML or binary): its keys are\n"
    "                          kept, mkbundle adds its own where absent and refuses an\n"
    "                          option that says otherwise\n";

BundleOptions ParseOptions(const std::vector<std::string>& arguments) {
    BundleOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UsageError{argument + " needs a value"};
            }
            return arguments[++i];
        };
        if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "-o" || argument == "--output") {
            options.output = value();
        } else if (argument == "--launch") {
            options.launchName = value();
        } else if (argument == "--identifier") {
            options.identifier = value();
        } else if (argument == "--launcher") {
            options.launcher = value();
        } else if (argument == "--icon") {
            options.desktop.icon = value();
        } else if (argument == "--display-name") {
            options.desktop.displayName = value();
        } else if (argument == "--localized-name") {
            options.desktop.localizedNames.push_back(value());
        } else if (argument == "--category") {
            options.desktop.category = value();
        } else if (argument == "--pass-arguments") {
            options.documents.passArguments = true;
        } else if (argument == "--document-type") {
            options.documents.documentTypes.push_back(value());
        } else if (argument == "--url-scheme") {
            options.documents.urlSchemes.push_back(value());
        } else if (argument == "--info-plist") {
            options.infoPlist = value();
        } else if (argument == "--force") {
            options.force = true;
        } else if (argument == "--bundle-libraries") {
            options.bundleLibraries = true;
        } else if (argument == "--include-library") {
            options.libraryChoice.include.push_back(value());
        } else if (argument == "--exclude-library") {
            options.libraryChoice.exclude.push_back(value());
        } else if (argument == "--allow-missing") {
            options.allowMissing = true;
        } else if (argument == "--list-libraries") {
            options.listLibraries = true;
        } else if (argument == "--glibc-floor") {
            options.glibcFloor = value();
            if (!IsVersionNumber(options.glibcFloor)) {
                throw UsageError{"--glibc-floor takes a version such as 2.31, not " +
                                 Quoted(options.glibcFloor)};
            }
        } else if (argument == "--") {
            options.resources.insert(options.resources.end(), arguments.begin() + i + 1,
                                     arguments.end());
            break;
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw UsageError{"unknown option " + argument};
        } else {
            options.resources.emplace_back(argument);
        }
    }
    if (options.help) {
        return options;
    }
    if (options.output.empty() && !options.listLibraries) {
        throw UsageError{"no output bundle (-o NAME.app)"};
    }
    if (options.resources.empty()) {
        throw UsageError{"no program to wrap"};
    }
    return options;
}
