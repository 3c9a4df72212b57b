/*
 * Turns a target, either a path or a bare name, into a bundle folder and runs that bundle's
 * launcher. FindBundle takes any target with a slash as a path; otherwise it searches the current
 * folder and the application folders, then the per-user and all-users registrations. Every way of
 * opening goes through openFound, which first reports each problem CheckBundle finds and only then
 * runs the launcher with the arguments, answering its exit status.
 */
#include "OpenBundle.h"

#include "BundleCheck.h"
#include "BundleInfo.h"
#include "Command.h"
#include "DataFolder.h"
#include "Refusal.h"
#include "RegisteredBundles.h"
#include "TypeNames.h"

#include "AppInterface/BundleConventions.h"
#include "CoreFoundation/CoreFoundation.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace {

struct SearchedFolder {
    fs::path path;
    std::string shown; // as a message names it, the home folder as "~"
};

// Where a bundle is looked for by name, in this order: here, then the
// application folders of the user and of all users.
std::vector<SearchedFolder> searchedFolders() {
    std::vector<SearchedFolder> folders = {{".", "."}};
    const fs::path home = HomeFolder();
    for (const fs::path& folder : ApplicationFolders(false)) {
        // The user's folders are shown relative to home: /home/u/Applications appears as
        // "~/Applications".
        folders.push_back({folder, ("~" / folder.lexically_relative(home)).string()});
    }
    for (const fs::path& folder : ApplicationFolders(true)) {
        folders.push_back({folder, folder.string()});
    }
    return folders;
}

// The bundle named `name` in the application folders, else the one registered
// under that name, per user and then for all users.
fs::path findByName(const std::string& name) {
    // A name that already ends with the application extension is used as it is; otherwise the
    // extension is appended.
    const std::string fileName = name.ends_with(BundleLayout::applicationExtension)
                                     ? name
                                     : name + std::string(BundleLayout::applicationExtension);
    std::string searched;
    for (const SearchedFolder& place : searchedFolders()) {
        std::error_code error;
        if (fs::is_directory(place.path / fileName, error)) {
            return place.path / fileName;
        }
        // Each folder that lacked the bundle is named in the final message, in search order.
        searched += (searched.empty() ? "" : ", ") + place.shown;
    }
    // Per-user registrations are looked at before all-users ones; a damaged registration, or one
    // whose bundle folder is gone, is refused rather than passed over for the next.
    for (const bool system : {false, true}) {
        if (const std::optional<RegisteredBundle> registered = FindRegisteredBundle(name, system)) {
            if (!registered->damage.empty()) {
                Refuse(DamagedRegistration(*registered, system));
            }
            const fs::path& bundle = registered->manifest.bundle;
            std::error_code error;
            if (!fs::is_directory(bundle, error)) {
                Refuse(Quoted(name) + " is registered at " + Quoted(bundle.string()) +
                       ", which is no longer there: unregister it (appbundle unregister " +
                       (system ? "--system " : "") + registered->identifier +
                       ") or register it where it now lies");
            }
            return bundle;
        }
    }
    Refuse("no application named " + Quoted(name) + " in " + searched +
           ", and none registered by that name");
}

} // namespace

fs::path FindBundle(const std::string& target) {
    // Any slash makes the target a path, so "./Editor" is taken as a path while "Editor" is
    // searched for by name.
    const bool isPath = target.find('/') != std::string::npos;
    const fs::path bundle = isPath ? fs::path(target) : findByName(target);
    std::error_code error;
    // This check is what tests a path; a name that findByName resolves is already a folder.
    if (!fs::is_directory(bundle, error)) {
        Refuse(Quoted(target) + " is not a bundle folder");
    }
    return bundle;
}

namespace {

bool reportProblems(const fs::path& bundle) {
    const std::vector<BundleProblem> problems = CheckBundle(bundle);
    for (const BundleProblem& problem : problems) {
        ReportRefusal(problem.message);
    }
    // Every problem is reported before answering, not just the first.
    return problems.empty();
}

// "scheme:...", as against a path.
bool isURL(const std::string& text) {
    const std::size_t colon = text.find(':');
    // Only the part before the first colon is tested, so a relative path whose leading part reads
    // as a scheme is passed on unchanged, like a URL.
    return colon != std::string::npos && IsUrlScheme(std::string_view(text).substr(0, colon));
}

int openFound(const fs::path& bundle, const std::vector<std::string>& arguments) {
    // The launcher says nothing when it starts nothing; the check says why.
    if (!reportProblems(bundle)) {
        return refusedStatus;
    }
    const fs::path launcher = BundleLauncher(bundle);
    if (launcher.empty()) {
        Refuse(Quoted(bundle.string()) + " has no executable that its " kInfoExecutableKey
                                         " names");
    }
    const int status = RunCommand(launcher, arguments, CommandOutput::shared).status;
    // A negative status means the launcher could not be run at all, as against running and
    // failing.
    if (status < 0) {
        Refuse("cannot run " + Quoted(launcher.string()));
    }
    return status;
}

} // namespace

bool CheckBundleStarts(const std::string& target) { return reportProblems(FindBundle(target)); }

int OpenDocumentsWith(const std::string& target, const std::vector<std::string>& documents) {
    const fs::path bundle = FindBundle(target);
    // This refuses even when no documents are given, unlike OpenBundle, which objects only when
    // there are arguments.
    if (!BundlePassesArguments(bundle)) {
        Refuse(Quoted(bundle.string()) + " does not take documents: its Info.plist does not set " +
               kBundleLaunchPassesArgumentsKey + " to true (mkbundle --pass-arguments)");
    }
    // The item may start in another folder than this one: paths go absolute.
    std::vector<std::string> arguments;
    for (const std::string& document : documents) {
        // Relative paths resolve against the current folder here, before the launcher runs.
        arguments.push_back(isURL(document) ? document : fs::absolute(document).string());
    }
    return openFound(bundle, arguments);
}

int OpenBundle(const std::string& target, const std::vector<std::string>& arguments) {
    const fs::path bundle = FindBundle(target);
    if (!arguments.empty() && !BundlePassesArguments(bundle)) {
        Refuse(Quoted(bundle.string()) +
               " takes no arguments: its launcher would drop them (its Info.plist does not set " +
               kBundleLaunchPassesArgumentsKey + " to true); open it without any");
    }
    return openFound(bundle, arguments);
}
