// FSMakeFSSpec and FSpMakeFSRef: finding an item by volume, folder id and
// FSSpec name.
#include "Catalog.h"
#include "FaultPoints.h"
#include "FolderItemNames.h"
#include "Items.h"
#include "Listing.h"
#include "MacNames.h"
#include "Support/ErrnoResults.h"
#include "Support/PStrings.h"
#include "Support/PathParts.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>

using namespace platform;

namespace {

bool exists(const std::string& path, OSErr& err) {
    ItemStatus status;
    const int error = StatusOf(path, status);
    err = ResultOfErrno(error, FailedWork::itemLookUp);
    return error == 0;
}

OSErr findFolder(SInt32 dirID, std::optional<std::string>& folder) {
    folder = dirID > 0 ? FileCatalog::PathOf(static_cast<UInt32>(dirID)) : std::nullopt;
    ItemStatus status;
    const int error = !folder ? ENOENT : StatusOf(*folder, status);
    if (error != 0) {
        const OSErr err = ResultOfErrno(error, FailedWork::itemLookUp);
        return err == fnfErr ? OSErr{dirNFErr} : err;
    }
    return status.isFolder ? OSErr{noErr} : OSErr{dirNFErr};
}

/// The path of the child of `folder` (node id `folderID`) whose FSSpec name is
/// `name`.
OSErr findChild(UInt32 folderID, const std::string& folder, std::string_view name,
                std::string& path) {
    if (name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return bdNamErr;
    }
    // A shortened name carries the node id of its item. It is tried first: an
    // item whose on-disk name is written the same way has yielded it.
    OSErr err = noErr;
    const UInt32 nodeID = MacNames::NodeIDInSpecName(name);
    if (const std::optional<std::string> known =
            nodeID != 0 ? FileCatalog::PathOf(nodeID) : std::nullopt;
        known && PathParts::FolderOf(*known) == folder) {
        Str63 knownName;
        FolderItemNames(folderID).write(
            PathParts::NameOf(*known), [nodeID] { return nodeID; }, knownName);
        if (PStringView(knownName) == name) {
            path = *known;
            return exists(path, err) ? OSErr{noErr} : err;
        }
    }
    // Most names are their on-disk name in Mac Roman.
    const std::string onDisk = MacNames::OnDiskFormOf(name);
    if (onDisk == "." || onDisk == "..") {
        return bdNamErr;
    }
    path = PathParts::ChildOf(folder, onDisk);
    if (exists(path, err) || err != fnfErr) {
        return err;
    }
    // A name stored decomposed (a letter, then its accent) has the same Mac Roman
    // form as the composed one looked for above.
    FolderListing listing;
    if (const int error = ReadFolderAt(folder, listing); error != 0) {
        return ResultOfErrno(error, FailedWork::fileAccess);
    }
    for (const auto& entry : listing.entries) {
        if (MacNames::HasSpecName(listing.nameOf(entry), name)) {
            path = PathParts::ChildOf(folder, listing.nameOf(entry));
            return noErr;
        }
    }
    return fnfErr;
}

/// The path of the item `name` in folder `dirID`, or of that folder when there
/// is no name. fnfErr only when the folder exists and the item does not.
OSErr findNamedItem(SInt16 vRefNum, SInt32 dirID, std::string_view name, std::string& path) {
    if (vRefNum != kLinuxVolumeRefNum && vRefNum != kFSInvalidVolumeRefNum) {
        return nsvErr;
    }
    if (name.size() > MacNames::specNameLimit) {
        return bdNamErr;
    }
    const std::string root = *FileCatalog::PathOf(fsRtDirID);
    if (dirID == fsRtParID && !name.empty()) {
        if (name != PathParts::NameOf(root)) {
            return fnfErr;
        }
        path = root;
        return noErr;
    }
    std::optional<std::string> folder;
    if (const OSErr err = findFolder(dirID, folder); err != noErr) {
        return err;
    }
    if (name.empty()) {
        path = *folder;
        return noErr;
    }
    return findChild(static_cast<UInt32>(dirID), *folder, name, path);
}

} // namespace

OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec) {
    return ServeFileCall(FileCall::FSMakeFSSpec, [&]() -> OSErr {
        if (spec == nullptr) {
            return paramErr;
        }
        const std::string_view name = PStringView(fileName);
        std::string path;
        const OSErr err = findNamedItem(vRefNum, dirID, name, path);
        if (err == fnfErr) {
            // As on the Mac: the FSSpec of an item that could be made there.
            spec->vRefNum = kLinuxVolumeRefNum;
            spec->parID = dirID;
            SetPString(name, spec->name);
        }
        if (err != noErr) {
            return err;
        }
        MakeSpec(
            ParentIDOf(path), PathParts::NameOf(path), [&] { return FileCatalog::NodeIDOf(path); },
            spec);
        return noErr;
    });
}

OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef) {
    return ServeFileCall(FileCall::FSpMakeFSRef, [&]() -> OSErr {
        if (source == nullptr || newRef == nullptr) {
            return paramErr;
        }
        std::string path;
        if (const OSErr err =
                findNamedItem(source->vRefNum, source->parID, PStringView(source->name), path);
            err != noErr) {
            return err;
        }
        return MakeRefAt(path, newRef);
    });
}
