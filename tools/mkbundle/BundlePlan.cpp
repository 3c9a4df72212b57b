#include "BundlePlan.h"

#include "Command.h"
#include "CoreFoundation/CoreFoundation.h"
#include "Files/Files.h"

#include <unistd.h>

#include <cstring>

#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* launcherName = "launcher";
constexpr const char* installedLauncherFolder = "../libexec/AppInterface";
constexpr const char* identifierPrefix = "org.appinterface.";

[[noreturn]] void refuse(const std::string& message) { throw BundleRefusal{message}; }

std::string inQuotes(const std::string& text) { return "'" + text + "'"; }

// The launcher finds the item by its Mac Roman name, which is cut short past 63
// bytes; a longer name would never be found.
void checkMacName(const std::string& name, const std::string& what) {
    // Mac Roman never takes more bytes than UTF-8, so the name's size is room enough.
    std::string macRoman(name.size() + 1, '\0');
    CFStringRef text =
        CFStringCreateWithCString(kCFAllocatorDefault, name.c_str(), kCFStringEncodingUTF8);
    const bool converts =
        text != nullptr &&
        CFStringGetCString(text, macRoman.data(), static_cast<CFIndex>(macRoman.size()),
                           kCFStringEncodingMacRoman);
    if (text != nullptr) {
        CFRelease(text);
    }
    if (!converts) {
        refuse(what + " " + inQuotes(name) + " cannot be written in Mac Roman");
    }
    if (std::strlen(macRoman.c_str()) > kFSSpecMaxNameLength) {
        refuse(what + " " + inQuotes(name) + " is longer than " +
               std::to_string(kFSSpecMaxNameLength) + " bytes in Mac Roman");
    }
}

} // namespace

std::string ItemName(const fs::path& item) {
    // "folder/" names the folder.
    return item.has_filename() ? item.filename().string() : item.parent_path().filename().string();
}

namespace {

std::string defaultIdentifier(const std::string& name) {
    std::string identifier = identifierPrefix;
    for (unsigned char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '-';
        identifier += plain ? static_cast<char>(c) : '-';
    }
    return identifier;
}

fs::path findLauncher(const fs::path& given, const fs::path& toolPath) {
    if (!given.empty()) {
        if (!fs::is_regular_file(given)) {
            refuse("launcher " + inQuotes(given.string()) + " not found");
        }
        return given;
    }
    fs::path toolFolder = toolPath.parent_path();
    for (const fs::path& candidate :
         {toolFolder / launcherName, toolFolder / installedLauncherFolder / launcherName}) {
        if (fs::is_regular_file(candidate)) {
            return candidate;
        }
    }
    refuse("no launcher beside " + inQuotes(toolPath.string()) + " (give one with --launcher)");
}

void checkLaunchedItem(const fs::path& item) {
    std::error_code error;
    fs::file_status status = fs::status(item, error);
    if (fs::is_regular_file(status) && access(item.c_str(), X_OK) != 0) {
        refuse("program " + inQuotes(item.string()) + " is not executable");
    }
}

// The files whose libraries travel: the launcher always; with
// --bundle-libraries every file among the resources too. Links are copied as
// links, so they are not followed.
std::vector<BundledFile> filesToFollow(const BundlePlan& plan, bool bundleLibraries) {
    std::vector<BundledFile> files{
        {plan.launcher, fs::path(BundleLayout::executableFolder) / plan.name}};
    for (const fs::path& resource : bundleLibraries ? plan.resources : std::vector<fs::path>{}) {
        fs::path inBundle = fs::path(BundleLayout::resources) / ItemName(resource);
        std::error_code error;
        fs::file_status status = fs::symlink_status(resource, error);
        if (fs::is_regular_file(status)) {
            files.push_back({resource, inBundle});
        } else if (fs::is_directory(status)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(resource)) {
                if (fs::is_regular_file(entry.symlink_status())) {
                    files.push_back(
                        {entry.path(), inBundle / entry.path().lexically_relative(resource)});
                }
            }
        }
    }
    return files;
}

void planLibraries(BundlePlan& plan, const BundleOptions& options) {
    Dependencies dependencies =
        GatherDependencies(filesToFollow(plan, options.bundleLibraries), options.libraryChoice);
    if (!dependencies.missing.empty() && !options.allowMissing) {
        const MissingLibrary& missing = dependencies.missing.front();
        refuse(missing.name + ", needed by " + inQuotes(missing.neededBy.string()) +
               ", is not found (--allow-missing leaves it to the system)");
    }
    plan.libraries = std::move(dependencies.libraries);
    plan.missing = std::move(dependencies.missing);
    plan.runPathEdits = std::move(dependencies.runPathEdits);
    if (options.listLibraries || plan.runPathEdits.empty()) {
        return;
    }
    std::optional<fs::path> patchelf = FindOnPath("patchelf");
    if (!patchelf) {
        refuse("patchelf, which sets the RUNPATH of the copies, is not on PATH "
               "(Debian package patchelf)");
    }
    plan.patchelf = *patchelf;
}

// The author's keys stay; one that says otherwise than an option, or than the
// bundle's name (which names the launcher), is refused. A launch name the
// author gives and no option overrides is the one the bundle starts.
void checkAuthorInfo(plist_t author, const BundleOptions& options, BundlePlan& plan) {
    std::vector<OptionKey> strings = {{"CFBundleExecutable", plan.name, "-o"}};
    const auto given = [&](const char* key, const std::string& value, const char* option) {
        if (!value.empty()) {
            strings.push_back({key, value, option});
        }
    };
    given("CFBundleIdentifier", options.identifier, "--identifier");
    given(kBundleLaunchAppKey, options.launchName, "--launch");
    given("CFBundleDisplayName", options.desktop.displayName, "--display-name");
    given("LSApplicationCategoryType", options.desktop.category, "--category");
    given("CFBundleIconFile", options.desktop.icon.empty() ? "" : ItemName(options.desktop.icon),
          "--icon");
    std::vector<OptionKey> present;
    if (!options.documents.documentTypes.empty()) {
        present.push_back({"CFBundleDocumentTypes", "", "--document-type"});
    }
    if (!options.documents.urlSchemes.empty()) {
        present.push_back({"CFBundleURLTypes", "", "--url-scheme"});
    }
    RefuseContradictions(author, options.infoPlist, strings, present);
    plist_t passes = plist_dict_get_item(author, kBundleLaunchPassesArgumentsKey);
    uint8_t passing = 1;
    if (passes != nullptr && plist_get_node_type(passes) == PLIST_BOOLEAN) {
        plist_get_bool_val(passes, &passing);
    }
    if (options.documents.passArguments && (passes != nullptr && passing == 0)) {
        refuse(inQuotes(options.infoPlist.string()) +
               " sets " kBundleLaunchPassesArgumentsKey
               " to false, but --pass-arguments asks for it");
    }
    if (options.launchName.empty()) {
        plan.launchName = StringKey(author, kBundleLaunchAppKey).value_or(plan.launchName);
    }
}

} // namespace

BundlePlan PlanBundle(const BundleOptions& options, const fs::path& toolPath) {
    BundlePlan plan;
    plan.output = options.output;
    std::string fileName = options.output.filename().string();
    if (fileName.size() <= BundleLayout::applicationExtension.size() ||
        !fileName.ends_with(BundleLayout::applicationExtension)) {
        refuse("output " + inQuotes(options.output.string()) + " must be named NAME.app");
    }
    plan.name = fileName.substr(0, fileName.size() - BundleLayout::applicationExtension.size());
    checkMacName(plan.name, "bundle name");

    std::set<std::string> names;
    const fs::path* launched = nullptr;
    plan.launchName =
        options.launchName.empty() ? ItemName(options.resources.front()) : options.launchName;
    if (!options.infoPlist.empty()) {
        plan.authorInfo = ReadAuthorInfoPlist(options.infoPlist);
        checkAuthorInfo(plan.authorInfo.get(), options, plan);
    }
    for (const fs::path& resource : options.resources) {
        std::error_code error;
        if (!fs::exists(fs::symlink_status(resource, error))) {
            refuse(inQuotes(resource.string()) + " does not exist");
        }
        std::string name = ItemName(resource);
        if (!names.insert(name).second) {
            refuse("two resources are named " + inQuotes(name));
        }
        if (name == plan.launchName) {
            launched = &resource;
        }
    }
    if (launched == nullptr) {
        refuse("no resource is named " + inQuotes(plan.launchName));
    }
    checkMacName(plan.launchName, "program name");
    checkLaunchedItem(*launched);
    plan.resources = options.resources;
    CheckDesktopOptions(options.desktop);
    if (!options.desktop.icon.empty() && names.contains(ItemName(options.desktop.icon))) {
        refuse("two resources are named " + inQuotes(ItemName(options.desktop.icon)));
    }
    plan.desktop = options.desktop;
    for (const DocumentTypeOption& type : ReadDocumentTypes(options.documents)) {
        if (!type.icon.empty() && !names.insert(ItemName(type.icon)).second) {
            refuse("two resources are named " + inQuotes(ItemName(type.icon)));
        }
    }
    plan.documents = options.documents;

    const std::optional<std::string> authorIdentifier =
        plan.authorInfo ? StringKey(plan.authorInfo.get(), "CFBundleIdentifier") : std::nullopt;
    plan.identifier = !options.identifier.empty() ? options.identifier
                      : authorIdentifier          ? *authorIdentifier
                                                  : defaultIdentifier(plan.name);
    plan.launcher = findLauncher(options.launcher, toolPath);

    std::error_code error;
    if (!options.listLibraries && fs::exists(fs::symlink_status(plan.output, error))) {
        if (!options.force) {
            refuse(inQuotes(plan.output.string()) + " exists (use --force to replace it)");
        }
        plan.replaceOutput = true;
    }
    planLibraries(plan, options);
    return plan;
}
