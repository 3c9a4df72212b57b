// Items as the File Manager calls share them: finding the item an FSRef or a
// path names, making references, and filling catalog information.
#pragma once

#include "Files/Files.h"
#include "ItemIdentity.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// An item that exists now.
struct FoundItem {
    UInt32 nodeID;
    std::string path;
    ItemStatus status;
};

/// What the item at `path` (absolute, without "." or ".." parts) is now, as
/// cheaply as that is certain: from a kept listing of the item or of its folder
/// when one is certainly current, in one look at a folder; otherwise from the
/// file system (StatusFromFileSystem). `nodeID` is the id `path` holds, when
/// the caller has it already. 0, or the errno value.
int StatusOf(const std::string& path, ItemStatus& status,
             std::optional<UInt32> nodeID = std::nullopt);

/// The item `ref` names: errFSBadFSRef for a reference no call made, fnfErr when
/// its path now holds another item or nothing, or the catalog has let it go.
OSErr FindItem(const FSRef* ref, FoundItem& item);

/// A reference to the item at `path` (absolute, without "." or ".." parts),
/// which takes a node id. `isFolder` may be null.
OSErr MakeRefAt(std::string_view path, FSRef* ref, Boolean* isFolder = nullptr);

/// What `ref` holds, without asking the file system whether it is still true.
struct RefContents {
    UInt32 nodeID;
    std::optional<std::string> path; // nothing for a reference no call made
    ItemIdentity identity;
};
RefContents ReadRef(const FSRef* ref);

/// What a reference without a path answers: errFSBadFSRef when no call made it,
/// fnfErr when the catalog has let its path go.
OSErr PathlessRefError(const RefContents& ref);

void MakeRef(UInt32 nodeID, const ItemIdentity& identity, FSRef* ref);

/// The node id of the folder holding `path`; fsRtParID for the root folder.
UInt32 ParentIDOf(std::string_view path);

/// The FSSpec of the item `name` in folder `parentID`. `nodeID` is asked only
/// when the name must carry it.
void MakeSpec(UInt32 parentID, std::string_view name, const std::function<UInt32()>& nodeID,
              FSSpec* spec);

/// errFSBadInfoBitmap when `whichInfo` asks for a field that is never filled.
inline OSErr CheckCatalogInfoBitmap(FSCatalogInfoBitmap whichInfo) {
    constexpr FSCatalogInfoBitmap filled =
        kFSCatInfoNodeFlags | kFSCatInfoVolume | kFSCatInfoParentDirID | kFSCatInfoNodeID;
    return (whichInfo & ~filled) == 0 ? noErr : errFSBadInfoBitmap;
}

/// Fills the fields `whichInfo` asks for. `nodeID` is asked only when needed.
template <typename NodeID>
void FillCatalogInfo(FSCatalogInfoBitmap whichInfo, bool isFolder, UInt32 parentID, NodeID&& nodeID,
                     FSCatalogInfo* info) {
    if (whichInfo & kFSCatInfoNodeFlags) {
        info->nodeFlags = isFolder ? kFSNodeIsDirectoryMask : 0;
    }
    if (whichInfo & kFSCatInfoVolume) {
        info->volume = kLinuxVolumeRefNum;
    }
    if (whichInfo & kFSCatInfoParentDirID) {
        info->parentDirID = parentID;
    }
    if (whichInfo & kFSCatInfoNodeID) {
        info->nodeID = nodeID();
    }
}

} // namespace platform
