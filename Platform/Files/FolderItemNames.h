// The FSSpec names of the items of one folder. Most names are their Mac Roman
// form alone; only a name that must be told apart from a sibling's asks about
// the folder, whose path is then asked of the catalog once.
#pragma once

#include "MacTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class FolderItemNames {
public:
    /// For the folder whose node id is `folderID`.
    explicit FolderItemNames(UInt32 folderID) : folderID(folderID) {}

    /// Writes the FSSpec name (a P-string) of the folder's item `name` to
    /// `specName`, by the rule of MacNames::SpecNameOf. `nodeID` is asked only
    /// when the name must carry it.
    void write(std::string_view name, const std::function<UInt32()>& nodeID,
               unsigned char* specName);

private:
    /// The folder's path; nothing when the catalog no longer has it.
    const std::optional<std::string>& folderPath();
    bool siblingExists(const std::string& sibling);
    bool isAnotherItemsShortName(std::string_view name, const std::string& macRoman);

    UInt32 folderID;
    bool pathAsked = false;
    std::optional<std::string> path;
};

} // namespace platform
