// What appbundle's command line takes, declared once for its parser, its
// --help and its man page.
#pragma once

#include "CommandLine.h"

/// The commands in the order of the declaration's table; help is none of them.
enum class Command { registerBundle, unregisterBundle, list, open, check, watch, help };

enum class AppbundleOption : int {
    system,
    replace,
    makeDefault,
    withDocuments,
    quietPeriod,
};

extern const ToolDeclaration appbundleDeclaration;
