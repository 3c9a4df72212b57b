// appbundle: puts bundles in the desktop's application menu and opens them.

#include "OpenBundle.h"
#include "Options.h"
#include "Refusal.h"
#include "Registration.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    try {
        const AppbundleOptions options =
            ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        switch (options.command) {
        case Command::help:
            std::fputs(usageText, stdout);
            break;
        case Command::registerBundle:
            RegisterBundle(options.target, options.system, options.makeDefault);
            break;
        case Command::unregisterBundle:
            UnregisterBundle(options.target, options.system);
            break;
        case Command::list:
            ListBundles(options.system);
            break;
        case Command::open:
            return options.withDocuments ? OpenDocumentsWith(options.target, options.extra)
                                         : OpenBundle(options.target, options.extra);
        }
        return succeeded;
    } catch (const Refusal& refusal) {
        std::fprintf(stderr, "appbundle: %s\n", refusal.message.c_str());
        return refusal.status;
    }
}
