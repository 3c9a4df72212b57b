// mkbundle: wraps a program in an application bundle that the launcher opens.

#include "BundlePlan.h"
#include "BundleWriter.h"
#include "MkbundleDeclaration.h"
#include "Options.h"
#include "Quoted.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Exit statuses: 1 for a refused bundle or a filesystem error, 2 for a command line that cannot be
// read, and 0 for success or help.
constexpr int refusedStatus = 1;
constexpr int usageStatus = 2;

// Prints under the tool's name and returns the status, so each catch block ends in a single
// return.
int fail(int status, const std::string& message) {
    std::fprintf(stderr, "mkbundle: %s\n", message.c_str());
    return status;
}

// One line a library: its name in Contents/Frameworks, the file copied, and
// the files that need it.
void listLibraries(const BundlePlan& plan) {
    // One line per library, e.g. "libfoo.so.1 from /opt/lib/libfoo.so.1, needed by a, b", with the
    // needers joined by commas in the plan's order.
    for (const BundledLibrary& library : plan.libraries) {
        std::string neededBy;
        for (const std::filesystem::path& needer : library.neededBy) {
            neededBy += (neededBy.empty() ? "" : ", ") + needer.string();
        }
        std::printf("%s from %s, needed by %s\n", library.name.c_str(), library.source.c_str(),
                    neededBy.c_str());
    }
}

// What the bundle needs of the system, and the file and symbol that need it.
void listFloor(const BundlePlan& plan) {
    // Printed only when the plan's floor holds a glibc need; describe() supplies the file and
    // symbol.
    if (const std::optional<VersionNeed>& glibc = plan.floor.glibc()) {
        std::printf("glibc %s or later: %s\n", glibc->version.c_str(), glibc->describe().c_str());
    }
    // A C++ runtime in the bundle brings its versions with it.
    for (const std::optional<VersionNeed>* need :
         {&plan.floor.cxxRuntime(), &plan.floor.cxxAbi()}) {
        // Iterating over pointers to the two optionals lets one printing path serve both without
        // copying them. Either is skipped when the plan bundles the runtime.
        if (*need && !plan.cxxRuntimeBundled) {
            std::printf("libstdc++ with %s or later: %s\n", (*need)->name.c_str(),
                        (*need)->describe().c_str());
        }
    }
    for (const FileArchitecture& machine : plan.floor.architectures()) {
        std::printf("machine %s\n", machine.architecture.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        BundleOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(UsageText(mkbundleDeclaration).c_str(), stdout);
            return 0;
        }
        std::error_code error;
        // mkbundle's own path, resolved through /proc so that a start through a link still gives
        // the real file. When /proc cannot be read, argv[0] is passed to PlanBundle instead.
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        BundlePlan plan = PlanBundle(options, error ? std::filesystem::path(argv[0]) : self);
        // Warnings and missing libraries go to stderr before any listing or writing, even with
        // --list-libraries, so stdout carries only the listing.
        for (const std::string& warning : plan.warnings) {
            std::fprintf(stderr, "mkbundle: %s\n", warning.c_str());
        }
        for (const MissingLibrary& missing : plan.missing) {
            const std::string line = OneLine(missing.name) + ", needed by " +
                                     Quoted(missing.neededBy.string()) +
                                     ", is not found: left to the system";
            std::fprintf(stderr, "mkbundle: %s\n", line.c_str());
        }
        // With --list-libraries nothing is written, even when -o was also given.
        if (options.listLibraries) {
            listLibraries(plan);
            listFloor(plan);
        } else {
            WriteBundle(plan);
        }
        return 0;
    } catch (const UsageError& usage) {
        // UsageErrorLine formats the message against the declaration; the distinct status lets
        // callers tell a bad command line from a refused bundle.
        return fail(usageStatus, UsageErrorLine(mkbundleDeclaration, usage));
    } catch (const BundleRefusal& refusal) {
        return fail(refusedStatus, refusal.message);
    } catch (const std::filesystem::filesystem_error& error) {
        return fail(refusedStatus, error.what());
    }
}
