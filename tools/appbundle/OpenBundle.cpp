#include "OpenBundle.h"

#include "BundleInfo.h"
#include "Process.h"
#include "Refusal.h"

#include "CoreFoundation/CoreFoundation.h"

#include <cctype>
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
    Refuse("no application named " + Quoted(name) + " in " + searched);
}

fs::path bundleFolder(const std::string& target) {
    const bool isPath = target.find('/') != std::string::npos;
    const fs::path bundle = isPath ? fs::path(target) : findByName(target);
    std::error_code error;
    if (!fs::is_directory(bundle, error)) {
        Refuse(Quoted(target) + " is not a bundle folder");
    }
    return bundle;
}

// "scheme:...": a letter, then letters, digits, '+', '-' or '.', then ':'.
bool isURL(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

} // namespace

int OpenDocumentsWith(const std::string& target, const std::vector<std::string>& documents) {
    const fs::path bundle = bundleFolder(target);
    if (!BundlePassesArguments(bundle)) {
        Refuse(Quoted(bundle.string()) + " does not take documents: its Info.plist does not set " +
               kBundleLaunchPassesArgumentsKey + " to true (mkbundle --pass-arguments)");
    }
    // The item may start in another folder than this one: paths go absolute.
    std::vector<std::string> arguments;
    for (const std::string& document : documents) {
        arguments.push_back(isURL(document) ? document : fs::absolute(document).string());
    }
    return OpenBundle(bundle.string(), arguments);
}

int OpenBundle(const std::string& target, const std::vector<std::string>& arguments) {
    const fs::path bundle = bundleFolder(target);
    const fs::path launcher = BundleLauncher(bundle);
    const int status = RunToEnd(launcher, arguments, false);
    if (status < 0) {
        Refuse("cannot run " + Quoted(launcher.string()));
    }
    return status;
}
