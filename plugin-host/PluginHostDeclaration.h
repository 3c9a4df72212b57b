// What plugin-host's command line takes, declared once for its parser, its
// --help and its man page.
#pragma once

#include "CommandLine.h"

extern const ToolDeclaration pluginHostDeclaration;
