#include "ResourceCopy.h"

#include "AppInterface/BundleConventions.h"
#include "BundlePlan.h"
#include "CoreFoundation/CoreFoundation.h"
#include "Quoted.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

constexpr fs::perms setIdBits = fs::perms::set_uid | fs::perms::set_gid;

class Planner {
public:
    explicit Planner(std::vector<std::string>& warnings) : warnings(warnings) {}

    ResourceCopies copies;

    // `item` is what the user gave or what a folder holds; `inTree` its place
    // relative to the resource's top, which links are judged against.
    void add(const fs::path& item, const fs::path& inBundle, const fs::path& inTree) {
        std::error_code error;
        const fs::file_status own = fs::symlink_status(item, error);
        if (fs::is_symlink(own)) {
            const fs::path target = fs::read_symlink(item, error);
            if (!fs::exists(fs::status(item, error))) {
                RefuseBundle(Quoted(item.string()) + " is a link to " + Quoted(target.string()) +
                             ", which does not exist: give the file itself");
            }
            if (staysInside(inTree, target)) {
                copies.entries.push_back({ResourceEntry::Kind::link, item, inBundle, target});
                return;
            }
        }
        const fs::file_status status = fs::status(item, error);
        if (fs::is_regular_file(status)) {
            if ((status.permissions() & setIdBits) != fs::perms::none) {
                warnings.push_back(Quoted(item.string()) +
                                   " is set-user-ID or set-group-ID; its copy in the bundle "
                                   "is not, since the loader would ignore its $ORIGIN");
            }
            copies.entries.push_back({ResourceEntry::Kind::file, item, inBundle, {}});
        } else if (fs::is_directory(status)) {
            addFolder(item, inBundle, inTree);
        } else {
            RefuseBundle(Quoted(item.string()) + " is not a file, a folder or a link");
        }
    }

private:
    std::vector<std::string>& warnings;
    std::vector<fs::path> openFolders; // the real folders being copied, outermost first

    // A relative link inside a resource folder whose target, taken from the
    // link's own place, stays within that folder: its copy points into the copy.
    // A resource given itself as a link is always copied.
    static bool staysInside(const fs::path& inTree, const fs::path& target) {
        if (target.is_absolute() || inTree.parent_path().empty()) {
            return false;
        }
        const fs::path reached = (inTree.parent_path() / target).lexically_normal();
        return !reached.empty() && *reached.begin() == *inTree.begin();
    }

    void addFolder(const fs::path& folder, const fs::path& inBundle, const fs::path& inTree) {
        const fs::path real = fs::canonical(folder);
        if (std::ranges::find(openFolders, real) != openFolders.end()) {
            RefuseBundle(Quoted(folder.string()) +
                         " leads back to a folder that holds it: it would be "
                         "copied forever");
        }
        copies.entries.push_back({ResourceEntry::Kind::folder, folder, inBundle, {}});
        openFolders.push_back(real);
        std::vector<fs::path> children;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            children.push_back(entry.path().filename());
        }
        // Sorted, so that the same folder always gives the same bundle.
        std::ranges::sort(children);
        for (const fs::path& child : children) {
            add(folder / child, inBundle / child, inTree / child);
        }
        openFolders.pop_back();
    }
};

} // namespace

ResourceCopies PlanResourceCopies(const std::vector<fs::path>& resources,
                                  std::vector<std::string>& warnings) {
    Planner planner(warnings);
    for (const fs::path& resource : resources) {
        const std::string name = ItemName(resource);
        planner.add(resource, fs::path(BundleLayout::resources) / name, name);
    }
    return std::move(planner.copies);
}

void CopyResources(const ResourceCopies& copies, const fs::path& bundle) {
    for (const ResourceEntry& entry : copies.entries) {
        const fs::path copy = bundle / entry.inBundle;
        switch (entry.kind) {
        case ResourceEntry::Kind::folder:
            // With the permissions of the folder copied.
            fs::create_directory(copy, entry.source);
            break;
        case ResourceEntry::Kind::link:
            fs::create_symlink(entry.linkTarget, copy);
            break;
        case ResourceEntry::Kind::file:
            // Keeps the file's permissions, so programs stay executable.
            fs::copy_file(entry.source, copy);
            fs::permissions(copy, fs::status(entry.source).permissions() & ~setIdBits);
            break;
        }
    }
}
