#include "PluginHostDeclaration.h"

const ToolDeclaration pluginHostDeclaration = {
    .name = "plugin-host",
    .summary = "load a plug-in bundle and call one of its functions",
    // After the bundle come the function and its values, negative ones too.
    .bare = {.operands = "BUNDLE OnePlus|SumShortArray [VALUE...]", .optionsBefore = 1},
    .commands = {},
    .options = {},
};
