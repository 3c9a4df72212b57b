#include "OpenBundle.h"

#include "BundleCheck.h"
#include "BundleInfo.h"
#include "Process.h"
#include "Refusal.h"
#include "RegisteredBundles.h"

#include "CoreFoundation/CoreFoundation.h"

#include <cstdio>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// Where a bundle is looked for by name, in this order; "~" is the home folder.
constexpr const char* applicationFolders[] = {".", "~/Applications", "/usr/local/Applications",
                                              "/Applications"};

fs::path expanded(const std::string& folder) {
    const char* home = std::getenv("HOME");
    if (folder.starts_with("~/")) {
        return home != nullptr ? fs::path(home) / folder.substr(2) : fs::path();
    }
    return folder;
}

// The bundle named `name` in the application folders, else the one registered
// under that name, per user and then for all users.
fs::path findByName(const std::string& name) {
    const std::string fileName = name.ends_with(BundleLayout::applicationExtension)
                                     ? name
                                     : name + std::string(BundleLayout::applicationExtension);
    std::string searched;
    for (const char* folder : applicationFolders) {
        const fs::path place = expanded(folder);
        std::error_code error;
        if (!place.empty() && fs::is_directory(place / fileName, error)) {
            return place / fileName;
        }
        searched += std::string(searched.empty() ? "" : ", ") + folder;
    }
    for (const bool system : {false, true}) {
        if (const std::optional<RegisteredBundle> registered = FindRegisteredBundle(name, system)) {
            return registered->manifest.bundle;
        }
    }
    Refuse("no application named " + Quoted(name) + " in " + searched +
           ", and none registered by that name");
}

// The launcher hands its own arguments on to nothing yet, so no bundle takes
// them; ZQLaunchPassesArguments will say when one does.
bool acceptsArguments(const fs::path& /*bundle*/) { return false; }

} // namespace

fs::path FindBundle(const std::string& target) {
    const bool isPath = target.find('/') != std::string::npos;
    const fs::path bundle = isPath ? fs::path(target) : findByName(target);
    std::error_code error;
    if (!fs::is_directory(bundle, error)) {
        Refuse(Quoted(target) + " is not a bundle folder");
    }
    return bundle;
}

namespace {

bool reportProblems(const fs::path& bundle) {
    const std::vector<BundleProblem> problems = CheckBundle(bundle);
    for (const BundleProblem& problem : problems) {
        std::fprintf(stderr, "appbundle: %s\n", OneLine(problem.message).c_str());
    }
    return problems.empty();
}

} // namespace

bool CheckBundleStarts(const std::string& target) { return reportProblems(FindBundle(target)); }

int OpenBundle(const std::string& target, const std::vector<std::string>& arguments) {
    const fs::path bundle = FindBundle(target);
    if (!arguments.empty() && !acceptsArguments(bundle)) {
        Refuse(Quoted(bundle.string()) +
               " takes no arguments: its launcher would drop them; open it without any");
    }
    // The launcher says nothing when it starts nothing; the check says why.
    if (!reportProblems(bundle)) {
        return refusedStatus;
    }
    const fs::path launcher = BundleLauncher(bundle);
    if (launcher.empty()) {
        Refuse(Quoted(bundle.string()) + " has no executable that its CFBundleExecutable names");
    }
    const int status = RunToEnd(launcher, arguments, false);
    if (status < 0) {
        Refuse("cannot run " + Quoted(launcher.string()));
    }
    return status;
}
