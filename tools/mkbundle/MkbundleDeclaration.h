// What mkbundle's command line takes, declared once for its parser, its
// --help and its man page.
#pragma once

#include "CommandLine.h"

enum class MkbundleOption : int {
    output,
    launch,
    identifier,
    launcher,
    force,
    bundleLibraries,
    includeLibrary,
    excludeLibrary,
    allowMissing,
    listLibraries,
    glibcFloor,
    icon,
    displayName,
    localizedName,
    category,
    passArguments,
    documentType,
    urlScheme,
    infoPlist,
};

extern const ToolDeclaration mkbundleDeclaration;
