#include "FolderItemNames.h"

#include "Catalog.h"
#include "Items.h"
#include "MacNames.h"
#include "Support/PStrings.h"
#include "Support/PathParts.h"

namespace platform {

void FolderItemNames::write(std::string_view name, const std::function<UInt32()>& nodeID,
                            unsigned char* specName) {
    MacNames::SpecNameOf(
        name, nodeID, [this](const std::string& sibling) { return siblingExists(sibling); },
        [this, name](const std::string& macRoman) {
            return isAnotherItemsShortName(name, macRoman);
        },
        specName);
}

const std::optional<std::string>& FolderItemNames::folderPath() {
    if (!pathAsked) {
        path = FileCatalog::PathOf(folderID);
        pathAsked = true;
    }
    return path;
}

bool FolderItemNames::siblingExists(const std::string& sibling) {
    const std::optional<std::string>& folder = folderPath();
    ItemStatus status;
    return folder && StatusOf(PathParts::ChildOf(*folder, sibling), status) == 0;
}

// Whether another item of the folder, known by the node id `macRoman` carries,
// has `macRoman` as its shortened name. That item's own name is worked out
// without this test, so two such names never ask about each other.
bool FolderItemNames::isAnotherItemsShortName(std::string_view name, const std::string& macRoman) {
    const UInt32 id = MacNames::NodeIDInSpecName(macRoman);
    const std::optional<std::string> sibling = FileCatalog::PathOf(id);
    const std::optional<std::string>& folder = folderPath();
    if (!folder || !sibling || PathParts::FolderOf(*sibling) != *folder ||
        PathParts::NameOf(*sibling) == name) {
        return false;
    }
    Str63 siblingName;
    MacNames::SpecNameOf(
        PathParts::NameOf(*sibling), [id] { return id; },
        [this](const std::string& other) { return siblingExists(other); },
        [](const std::string&) { return false; }, siblingName);
    return PStringView(siblingName) == macRoman;
}

} // namespace platform
