// Telling items apart. An inode number can come back at once for a new item at
// the same path, and a birth time is only as fine as the kernel's clock tick;
// the file handle (inode and generation number) tells even those apart where
// the file system gives one.
#pragma once

#include "MacTypes.h"

namespace platform {

struct ItemIdentity {
    UInt64 device;
    UInt64 inode;
    SInt64 bornSeconds;
    UInt32 bornNanoseconds;
    int mountID;
    UInt64 handle; // a digest of the file handle; 0 when the file system gives none
};

struct ItemStatus {
    ItemIdentity identity;
    bool isFolder;
};

/// The inode at a path and when it last changed. Two equal stamps of one path
/// say that nothing changed there in between only under the rule that
/// KeptListings.cpp sets out; alone they prove nothing.
struct ItemStamp {
    UInt64 device;
    UInt64 inode;
    SInt64 changedSeconds; // the status change time (ctime), which no call can set
    UInt32 changedNanoseconds;
    SInt64 modifiedSeconds;
    UInt32 modifiedNanoseconds;
    UInt32 type; // the S_IFMT bits of the mode

    bool operator==(const ItemStamp&) const = default;
};

/// Asks the file system about `path` (relative to the open folder `folder`, or
/// to the working folder with AT_FDCWD; "" for `folder` itself) without
/// following a link at its end, and fills `stamp` when it is not null. 0, or
/// the errno value of the failure.
int StatusFromFileSystem(int folder, const char* path, ItemStatus& status,
                         ItemStamp* stamp = nullptr);

/// The stamp of `path` in `folder` (as StatusFromFileSystem), in one call:
/// nothing more. Only for the local file systems whose listings are kept: it
/// asks for no sync.
int StampOf(int folder, const char* path, ItemStamp& stamp);

/// Who the item at `path` in `folder` is ("" for the open item `folder`
/// itself), with as few calls as possible: what SameItem needs and nothing more.
/// 0, or the errno value of the failure.
int Identify(int folder, const char* path, ItemIdentity& identity);

/// True when `now` is the item `made` was taken from.
bool SameItem(const ItemIdentity& made, const ItemIdentity& now);

} // namespace platform
