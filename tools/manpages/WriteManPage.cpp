// write-man-page TOOL PROSE VERSION OUTPUT: the man page of a tool, made at
// build time from the declaration its parser reads and the prose kept beside
// it, so that the page names every option the tool takes.
#include "AppbundleDeclaration.h"
#include "CommandLine.h"
#include "MkbundleDeclaration.h"
#include "PluginHostDeclaration.h"

#include "AppInterface/BoundedFile.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t largestProse = 1 << 20;

const ToolDeclaration* const tools[] = {&mkbundleDeclaration, &appbundleDeclaration,
                                        &pluginHostDeclaration};

int fail(const std::string& message) {
    std::fprintf(stderr, "write-man-page: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        return fail("usage: write-man-page TOOL PROSE VERSION OUTPUT");
    }
    const std::string name = argv[1];
    const ToolDeclaration* tool = nullptr;
    for (const ToolDeclaration* declared : tools) {
        if (declared->name == name) {
            tool = declared;
        }
    }
    if (tool == nullptr) {
        return fail("no tool is named " + name);
    }
    const std::optional<BoundedBytes> prose = ReadBoundedFile(argv[2], largestProse);
    if (!prose) {
        return fail(std::string("cannot read ") + argv[2]);
    }
    std::ofstream page(argv[4], std::ios::binary | std::ios::trunc);
    page << ManPage(*tool, prose->view(), argv[3]);
    page.close();
    if (!page) {
        return fail(std::string("cannot write ") + argv[4]);
    }
    return 0;
}
