// mkbundle: wraps a program in an application bundle that the launcher opens.

#include "BundlePlan.h"
#include "BundleWriter.h"
#include "Options.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int refusedStatus = 1;
constexpr int usageStatus = 2;

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "mkbundle: %s\n", message.c_str());
    return status;
}

// One line a library: its name in Contents/Frameworks, the file copied, and
// the files that need it.
void listLibraries(const BundlePlan& plan) {
    for (const BundledLibrary& library : plan.libraries) {
        std::string neededBy;
        for (const std::filesystem::path& needer : library.neededBy) {
            neededBy += (neededBy.empty() ? "" : ", ") + needer.string();
        }
        std::printf("%s from %s, needed by %s\n", library.name.c_str(), library.source.c_str(),
                    neededBy.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        BundleOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(usageText, stdout);
            return 0;
        }
        std::error_code error;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        BundlePlan plan = PlanBundle(options, error ? std::filesystem::path(argv[0]) : self);
        for (const std::string& warning : plan.warnings) {
            std::fprintf(stderr, "mkbundle: %s\n", warning.c_str());
        }
        for (const MissingLibrary& missing : plan.missing) {
            std::fprintf(stderr, "mkbundle: %s, needed by '%s', is not found: left to the system\n",
                         missing.name.c_str(), missing.neededBy.c_str());
        }
        if (options.listLibraries) {
            listLibraries(plan);
        } else {
            WriteBundle(plan);
        }
        return 0;
    } catch (const UsageError& usage) {
        return fail(usageStatus, usage.message + " (mkbundle --help tells more)");
    } catch (const BundleRefusal& refusal) {
        return fail(refusedStatus, refusal.message);
    } catch (const std::filesystem::filesystem_error& error) {
        return fail(refusedStatus, error.what());
    }
}
