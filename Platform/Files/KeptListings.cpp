// When a kept listing is certainly current.
//
// A folder's entries change only through calls that link, unlink or rename an
// entry in it, and every such call sets the folder's status change time
// (ctime) to the file system's clock, on every local file system the listings
// are kept for; no call can set the ctime to a value of the caller's choosing.
// So a listing is served again when one statx of the folder's path answers the
// same device, inode, change time and modification time, to the nanosecond, as
// the statx taken just before the listing was read, under one more condition:
//
// The file system's clock is coarse (it moves once per scheduler tick, or once
// per second where a file system keeps only seconds), so two changes within one
// tick leave the same ctime. A listing is therefore kept only when the folder's
// last change lies in a tick that had already ended when its stamp was taken:
// the coarse clock (CLOCK_REALTIME_COARSE, the one the file systems read) is
// read before the statx, and the ctime plus one unit of the time stamps' grain
// must not be later than it. Then any later change gets a later ctime. On
// kernels that hand out finer time stamps after a statx has seen the ctime, a
// later change gets a later ctime anyway, and the rule only waits a tick. A
// listing whose stamp fails the rule serves the iterator that read it and is
// never served again ("racy", as the version control systems call it).
//
// Time stamps with no nanoseconds at all come from a file system that keeps
// whole seconds: their grain is taken as a second. Any other file system, over
// the network or unknown, may not update the ctime of a folder that another
// machine changes: its listings are never kept. The reasoning assumes the
// system clock is not set back; a folder can also not tell a process that has
// since lost the right to read it.
#include "KeptListings.h"

#include "Catalog.h"
#include "FaultPoints.h"
#include "Support/PathParts.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <list>
#include <sys/vfs.h>
#include <unordered_map>

namespace platform {

namespace KeptListings {

namespace {

constexpr SInt64 nanosecondsPerSecond = 1000000000;

// Local file systems whose folders get a new ctime on every change of an entry.
bool keepsListings(int folder) {
    struct statfs system;
    if (fstatfs(folder, &system) != 0) {
        return false;
    }
    switch (system.f_type) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC: // a folder's stamp is that of its upper layer
        return true;
    default:
        return false;
    }
}

SInt64 coarseClock() {
    timespec now;
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now.tv_sec * nanosecondsPerSecond + now.tv_nsec;
}

/// Whether a stamp taken once the coarse clock read `clock` can tell every later
/// change of the folder.
bool settled(const ItemStamp& stamp, SInt64 clock) {
    const bool wholeSeconds = stamp.changedNanoseconds == 0 && stamp.modifiedNanoseconds == 0;
    const SInt64 grain = wholeSeconds ? nanosecondsPerSecond : 1;
    const SInt64 changed = stamp.changedSeconds * nanosecondsPerSecond + stamp.changedNanoseconds;
    return changed + grain <= clock;
}

struct Kept {
    std::shared_ptr<FolderContents> contents;
    std::list<UInt32>::iterator use;
};

struct Store {
    std::list<UInt32> uses; // folder ids, most recently used first
    std::unordered_map<UInt32, Kept> listings;
    std::size_t children = 0;
};

Store& store() {
    static Store* theStore = new Store; // lives as long as the process
    return *theStore;
}

void letGo(Store& s, std::unordered_map<UInt32, Kept>::iterator kept) {
    s.children -= kept->second.contents->children.entries.size();
    s.uses.erase(kept->second.use);
    s.listings.erase(kept);
}

void keep(UInt32 folderID, const std::shared_ptr<FolderContents>& contents) {
    Store& s = store();
    if (const auto old = s.listings.find(folderID); old != s.listings.end()) {
        letGo(s, old);
    }
    s.uses.push_front(folderID);
    try {
        s.listings.emplace(folderID, Kept{contents, s.uses.begin()});
    } catch (...) {
        s.uses.pop_front();
        throw;
    }
    s.children += contents->children.entries.size();
    while (s.listings.size() > keptListings ||
           (s.children > keptChildren && s.listings.size() > 1)) {
        letGo(s, s.listings.find(s.uses.back()));
    }
}

} // namespace

std::shared_ptr<FolderContents> Current(UInt32 folderID, const std::string& path) {
    Store& s = store();
    const auto kept = s.listings.find(folderID);
    if (kept == s.listings.end()) {
        return nullptr;
    }
    ItemStamp now;
    if (StampOf(AT_FDCWD, path.c_str(), now) == 0) {
        InjectedStampGrain(now);
        if (now == kept->second.contents->stamp) {
            s.uses.splice(s.uses.begin(), s.uses, kept->second.use);
            return kept->second.contents;
        }
    }
    letGo(s, kept);
    return nullptr;
}

int Read(int folder, UInt32 folderID, std::shared_ptr<FolderContents>& contents) {
    auto read = std::make_shared<FolderContents>();
    const SInt64 clock = coarseClock();
    ItemStatus status;
    if (const int error = StatusFromFileSystem(folder, "", status, &read->stamp); error != 0) {
        return error;
    }
    InjectedStampGrain(read->stamp);
    read->identity = status.identity;
    if (const int error = ReadFolder(folder, read->children); error != 0) {
        return error;
    }
    read->children.sortByName();
    if (settled(read->stamp, clock) && keepsListings(folder)) {
        keep(folderID, read);
    }
    contents = std::move(read);
    return 0;
}

std::optional<std::size_t> PositionOf(const FolderContents& contents, std::string_view name) {
    const FolderListing& listing = contents.children;
    const auto found = std::lower_bound(listing.entries.begin(), listing.entries.end(), name,
                                        [&](const FolderListing::Entry& entry, std::string_view n) {
                                            return listing.nameOf(entry) < n;
                                        });
    if (found == listing.entries.end() || listing.nameOf(*found) != name) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - listing.entries.begin());
}

int ChildIdentityOf(FolderContents& contents, std::size_t position, std::string_view folderPath,
                    ItemIdentity& identity) {
    if (contents.identities.empty()) {
        contents.identities.resize(contents.children.entries.size());
    }
    std::optional<ItemIdentity>& known = contents.identities[position];
    if (!known) {
        const FolderListing& listing = contents.children;
        const std::string path =
            PathParts::ChildOf(folderPath, listing.nameOf(listing.entries[position]));
        ItemIdentity asked;
        if (const int error = Identify(AT_FDCWD, path.c_str(), asked); error != 0) {
            return error;
        }
        known = asked;
    }
    identity = *known;
    return 0;
}

UInt32 ChildNodeIDOf(FolderContents& contents, std::size_t position, std::string_view folderPath) {
    if (contents.nodeIDs.empty()) {
        contents.nodeIDs.resize(contents.children.entries.size());
    }
    // An id always names the one path it was given to, so while the catalog
    // holds it, it is the id of this child's path.
    UInt32& known = contents.nodeIDs[position];
    if (known == 0 || !FileCatalog::StillNames(known)) {
        const FolderListing& listing = contents.children;
        known = FileCatalog::NodeIDOf(
            PathParts::ChildOf(folderPath, listing.nameOf(listing.entries[position])));
    }
    return known;
}

} // namespace KeptListings

} // namespace platform
