#include "Items.h"

#include "Catalog.h"
#include "FolderItemNames.h"
#include "KeptListings.h"
#include "Support/ErrnoResults.h"
#include "Support/PathParts.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>

namespace platform {

namespace {

// Where the parts of an item's identity sit in an FSRef; the rest is zero.
constexpr std::size_t nodeIDAt = 0;
constexpr std::size_t mountIDAt = 4;
constexpr std::size_t deviceAt = 8;
constexpr std::size_t inodeAt = 16;
constexpr std::size_t bornSecondsAt = 24;
constexpr std::size_t bornNanosecondsAt = 32;
constexpr std::size_t handleAt = 40;
static_assert(handleAt + sizeof(UInt64) <= sizeof(FSRef));

template <typename Field>
void readAt(const FSRef* ref, std::size_t at, Field& field) {
    std::memcpy(&field, ref->hidden + at, sizeof field);
}

template <typename Field>
void writeAt(FSRef* ref, std::size_t at, const Field& field) {
    std::memcpy(ref->hidden + at, &field, sizeof field);
}

} // namespace

RefContents ReadRef(const FSRef* ref) {
    RefContents contents{};
    readAt(ref, nodeIDAt, contents.nodeID);
    readAt(ref, deviceAt, contents.identity.device);
    readAt(ref, inodeAt, contents.identity.inode);
    readAt(ref, bornSecondsAt, contents.identity.bornSeconds);
    readAt(ref, bornNanosecondsAt, contents.identity.bornNanoseconds);
    readAt(ref, mountIDAt, contents.identity.mountID);
    readAt(ref, handleAt, contents.identity.handle);
    contents.path = FileCatalog::PathOf(contents.nodeID);
    return contents;
}

OSErr PathlessRefError(const RefContents& ref) {
    // An id whose path the catalog has let go named an item it can no longer tell.
    return FileCatalog::WasGiven(ref.nodeID) ? OSErr{fnfErr} : OSErr{errFSBadFSRef};
}

void MakeRef(UInt32 nodeID, const ItemIdentity& identity, FSRef* ref) {
    std::memset(ref, 0, sizeof *ref);
    writeAt(ref, nodeIDAt, nodeID);
    writeAt(ref, mountIDAt, identity.mountID);
    writeAt(ref, deviceAt, identity.device);
    writeAt(ref, inodeAt, identity.inode);
    writeAt(ref, bornSecondsAt, identity.bornSeconds);
    writeAt(ref, bornNanosecondsAt, identity.bornNanoseconds);
    writeAt(ref, handleAt, identity.handle);
}

int StatusOf(const std::string& path, ItemStatus& status, std::optional<UInt32> nodeID) {
    // A folder whose listing is kept: its stamp says it is the folder listed.
    if (const auto folderID = nodeID ? nodeID : FileCatalog::KnownNodeIDOf(path)) {
        if (const auto contents = KeptListings::Current(*folderID, path)) {
            status.identity = contents->identity;
            status.isFolder = true;
            return 0;
        }
    }
    // An item in a folder whose listing is kept: while the folder is unchanged,
    // its entry still names the inode it named when the listing was read.
    const std::string folder(PathParts::FolderOf(path));
    const auto folderID = path != "/" ? FileCatalog::KnownNodeIDOf(folder) : std::nullopt;
    if (const auto contents = folderID ? KeptListings::Current(*folderID, folder) : nullptr) {
        const auto position = KeptListings::PositionOf(*contents, PathParts::NameOf(path));
        if (!position) {
            return ENOENT;
        }
        const UInt8 type = contents->children.entries[*position].type;
        if (type != DT_UNKNOWN &&
            KeptListings::ChildIdentityOf(*contents, *position, folder, status.identity) == 0) {
            status.isFolder = type == DT_DIR;
            return 0;
        }
    }
    return StatusFromFileSystem(AT_FDCWD, path.c_str(), status);
}

OSErr FindItem(const FSRef* ref, FoundItem& item) {
    RefContents contents = ReadRef(ref);
    if (!contents.path) {
        return PathlessRefError(contents);
    }
    if (const int error = StatusOf(*contents.path, item.status, contents.nodeID); error != 0) {
        return ResultOfErrno(error, FailedWork::itemLookUp);
    }
    if (!SameItem(contents.identity, item.status.identity)) {
        return fnfErr;
    }
    item.nodeID = contents.nodeID;
    item.path = std::move(*contents.path);
    return noErr;
}

OSErr MakeRefAt(std::string_view path, FSRef* ref, Boolean* isFolder) {
    // Looked at first, so that a path that names nothing takes no id.
    ItemStatus status;
    if (const int error = StatusOf(std::string(path), status); error != 0) {
        return ResultOfErrno(error, FailedWork::fileAccess);
    }
    MakeRef(FileCatalog::NodeIDOf(path), status.identity, ref);
    if (isFolder != nullptr) {
        *isFolder = status.isFolder;
    }
    return noErr;
}

UInt32 ParentIDOf(std::string_view path) {
    return path == "/" ? UInt32{fsRtParID} : FileCatalog::NodeIDOf(PathParts::FolderOf(path));
}

void MakeSpec(UInt32 parentID, std::string_view name, const std::function<UInt32()>& nodeID,
              FSSpec* spec) {
    spec->vRefNum = kLinuxVolumeRefNum;
    spec->parID = static_cast<SInt32>(parentID);
    FolderItemNames(parentID).write(name, nodeID, spec->name);
}

} // namespace platform
