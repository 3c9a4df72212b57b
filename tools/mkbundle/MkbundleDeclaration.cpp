/*
 * Declares mkbundle's command line as data: a table of ToolOption entries and one ToolDeclaration
 * that takes the program and its resources as bare operands, with no subcommands. Each entry ties
 * a MkbundleOption value to its long name, its optional short name, its argument placeholder, its
 * help text and its flags. The parser hands each option back by its int id, and Options.cpp casts
 * that id back to MkbundleOption. So each entry's id and the enumerator it was made from must stay
 * one to one. main.cpp reuses the same declaration for UsageText and UsageErrorLine.
 */
#include "MkbundleDeclaration.h"

#include "AppInterface/BundleConventions.h"

namespace {

// Turns an enumerator into the int that ToolOption stores; being constexpr, it lets the whole
// table be a compile-time constant. Options.cpp casts the id back with static_cast, so only values
// made here from real enumerators should appear as ids.
constexpr int id(MkbundleOption option) { return static_cast<int>(option); }

// Entries with .repeatable set (include and exclude library, localized name, document type, URL
// scheme) are exactly the ones apply appends to a vector. Entries with no .argument are the flags
// apply sets to true, ignoring the value it is handed. The --category argument is built by joining
// adjacent string literals, so kApplicationCategoryPrefix must expand to a string literal.
constexpr ToolOption options[] = {
    {.id = id(MkbundleOption::output),
     .name = "--output",
     .shortName = "-o",
     .argument = "NAME.app",
     .description = "The bundle to write; it may be left out with --list-libraries.",
     .required = true},
    {.id = id(MkbundleOption::launch),
     .name = "--launch",
     .argument = "NAME",
     .description = "The resource that opening the bundle starts (ZQLaunchApp); by default the "
                    "program's file name, or the ZQLaunchApp of --info-plist."},
    {.id = id(MkbundleOption::identifier),
     .name = "--identifier",
     .argument = "ID",
     .description = "The bundle's CFBundleIdentifier, in reverse-DNS form "
                    "(org.example.hello); by default org.appinterface. and the bundle's name."},
    {.id = id(MkbundleOption::launcher),
     .name = "--launcher",
     .argument = "PATH",
     .description = "The launcher to copy in; by default the one beside mkbundle or in "
                    "../libexec/AppInterface/."},
    {.id = id(MkbundleOption::force),
     .name = "--force",
     .description = "Replace an output that exists."},
    {.id = id(MkbundleOption::bundleLibraries),
     .name = "--bundle-libraries",
     .description = "Copy the shared libraries of the program and of every other ELF file among "
                    "the resources that lie outside the base system into Contents/Frameworks, "
                    "not only the launcher's, and give each copy that needs them a RUNPATH "
                    "leading there (patchelf writes it)."},
    {.id = id(MkbundleOption::includeLibrary),
     .name = "--include-library",
     .argument = "NAME",
     .description = "Copy the library although it is part of the base system; NAME is its file "
                    "name (libasound.so.2) or that name without its .so ending (libasound). A "
                    "part of the C library or its loader is never copied. A NAME that no file "
                    "of the bundle needs is refused.",
     .repeatable = true},
    {.id = id(MkbundleOption::excludeLibrary),
     .name = "--exclude-library",
     .argument = "NAME",
     .description = "Leave the library, and what only it needs, to the system. A NAME that no "
                    "file of the bundle needs is refused.",
     .repeatable = true},
    {.id = id(MkbundleOption::allowMissing),
     .name = "--allow-missing",
     .description = "Leave a library that cannot be found to the system, with a warning; "
                    "without it such a library is refused."},
    {.id = id(MkbundleOption::listLibraries),
     .name = "--list-libraries",
     .description = "Print each library that would be copied, from where and needed by which "
                    "files, then the C library version, C++ runtime and machine the bundle "
                    "needs with the file and symbol that need them; write nothing."},
    {.id = id(MkbundleOption::glibcFloor),
     .name = "--glibc-floor",
     .argument = "X.Y",
     .description = "Refuse, naming the file and the symbol, a bundle whose files need a C "
                    "library newer than glibc X.Y."},
    {.id = id(MkbundleOption::icon),
     .name = "--icon",
     .argument = "FILE",
     .description = "The icon the desktop shows (PNG, SVG or .icns), copied into Resources and "
                    "named by CFBundleIconFile."},
    {.id = id(MkbundleOption::displayName),
     .name = "--display-name",
     .argument = "NAME",
     .description = "The name the application menu shows (CFBundleDisplayName)."},
    {.id = id(MkbundleOption::localizedName),
     .name = "--localized-name",
     .argument = "LANG=NAME",
     .description = "The name in the language LANG, written to "
                    "Resources/LANG.lproj/InfoPlist.strings.",
     .repeatable = true},
    {.id = id(MkbundleOption::category),
     .name = "--category",
     .argument = kApplicationCategoryPrefix "KIND",
     .description = "The menu category (LSApplicationCategoryType)."},
    {.id = id(MkbundleOption::passArguments),
     .name = "--pass-arguments",
     .description = "The launcher hands its arguments (documents, links) to the program "
                    "(ZQLaunchPassesArguments); implied by --document-type and --url-scheme."},
    {.id = id(MkbundleOption::documentType),
     .name = "--document-type",
     .argument = "NAME:EXT[,EXT...]:MIME/TYPE[:ICON]",
     .description = "The bundle opens files of this type, an Editor document type of these "
                    "extensions and MIME type (CFBundleDocumentTypes); its icon file is copied "
                    "into Resources.",
     .repeatable = true},
    {.id = id(MkbundleOption::urlScheme),
     .name = "--url-scheme",
     .argument = "SCHEME",
     .description = "The bundle opens SCHEME: links (CFBundleURLTypes).",
     .repeatable = true},
    {.id = id(MkbundleOption::infoPlist),
     .name = "--info-plist",
     .argument = "FILE",
     .description = "Start from this Info.plist (XML or binary): its keys are kept, mkbundle "
                    "adds its own where absent and refuses an option that says otherwise."},
};

} // namespace

// The one declaration that main.cpp passes to ParseCommandLine (through ParseOptions), UsageText
// and UsageErrorLine. The bare operands become BundleOptions::resources in the order given, and
// ParseOptions refuses an empty list. So at least PROGRAM must be given, and any number of
// resources may follow it.
const ToolDeclaration mkbundleDeclaration = {
    .name = "mkbundle",
    .summary = "wrap a program in an application bundle",
    .bare = {.operands = "PROGRAM [RESOURCE...]"},
    .commands = {},
    .options = options,
};
