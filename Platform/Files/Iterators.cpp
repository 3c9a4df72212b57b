// Folder iteration: FSOpenIterator, FSGetCatalogInfoBulk, FSCloseIterator.
//
// An iterator holds the folder's contents as they were when it was opened (a
// kept listing while the folder is unchanged, else one read in one pass), so
// that positions hold for its whole life. A batch asks the file system about a
// child only for a reference, and only the first time any batch needs it.
#include "AppInterface/FileDescriptor.h"
#include "FaultPoints.h"
#include "Items.h"
#include "KeptListings.h"
#include "MacNames.h"
#include "Support/ErrnoResults.h"
#include "Support/PathParts.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unordered_set>

using namespace platform;

struct OpaqueFSIterator {
    UInt32 folderID = 0;
    std::string folderPath;
    std::shared_ptr<FolderContents> contents;
    std::size_t next = 0;
};

namespace {

// Only iterators in this set are used, so a closed or made-up one is refused
// instead of being read.
std::unordered_set<FSIterator>& openIterators() {
    static auto* iterators = new std::unordered_set<FSIterator>; // lives as long as the process
    return *iterators;
}

// The iterator found open last, or null: the calls of one loop of batches
// find theirs without hashing.
FSIterator lastFoundOpen = nullptr;

bool isOpen(FSIterator iterator) {
    if (iterator != nullptr && iterator == lastFoundOpen) {
        return true;
    }
    if (openIterators().count(iterator) == 0) {
        return false;
    }
    lastFoundOpen = iterator;
    return true;
}

/// Why the item `ref` names could not be opened as a folder.
OSErr whyNotOpened(const FSRef* ref, int error) {
    if (error != ENOTDIR && error != ELOOP) {
        return ResultOfErrno(error, FailedWork::itemLookUp);
    }
    FoundItem item;
    const OSErr err = FindItem(ref, item);
    return err != noErr ? err : OSErr{errFSNotAFolder};
}

/// One child of an iterator's folder, looked at only as far as a batch asks.
class Child {
public:
    Child(OpaqueFSIterator& iterator, std::size_t position)
        : iterator(iterator), position(position),
          entry(iterator.contents->children.entries[position]),
          name(iterator.contents->children.nameOf(entry)) {}

    UInt32 nodeID() {
        if (!id) {
            id = KeptListings::ChildNodeIDOf(*iterator.contents, position, iterator.folderPath);
        }
        return *id;
    }

    OSErr isFolder(bool& folder) {
        if (entry.type != DT_UNKNOWN) {
            folder = entry.type == DT_DIR;
            return noErr;
        }
        ItemStatus status;
        if (const int error = StatusFromFileSystem(
                AT_FDCWD, PathParts::ChildOf(iterator.folderPath, name).c_str(), status);
            error != 0) {
            return ResultOfErrno(error, FailedWork::itemLookUp);
        }
        folder = status.isFolder;
        return noErr;
    }

    OSErr describe(FSCatalogInfoBitmap whichInfo, FSCatalogInfo* info, FSRef* ref, FSSpec* spec,
                   HFSUniStr255* uniName) {
        const auto id = [this] { return nodeID(); };
        if (info != nullptr) {
            bool folder = false;
            if (whichInfo & kFSCatInfoNodeFlags) {
                if (const OSErr err = isFolder(folder); err != noErr) {
                    return err;
                }
            }
            FillCatalogInfo(whichInfo, folder, iterator.folderID, id, info);
        }
        if (ref != nullptr) {
            ItemIdentity identity;
            if (const int error = KeptListings::ChildIdentityOf(*iterator.contents, position,
                                                                iterator.folderPath, identity);
                error != 0) {
                return ResultOfErrno(error, FailedWork::itemLookUp);
            }
            MakeRef(nodeID(), identity, ref);
        }
        if (spec != nullptr) {
            MakeSpec(iterator.folderID, name, id, spec);
        }
        if (uniName != nullptr) {
            MacNames::UniNameOf(name, uniName);
        }
        return noErr;
    }

private:
    OpaqueFSIterator& iterator;
    std::size_t position;
    const FolderListing::Entry& entry;
    std::string_view name;
    std::optional<UInt32> id;
};

/// Describes the next `batch` children of `iterator` into the arrays that are
/// not null, moving past each one described. Out of line, so that a batch that
/// only counts does not pay for what describing needs.
[[gnu::noinline]] OSErr describeBatch(OpaqueFSIterator& iterator, ItemCount batch,
                                      FSCatalogInfoBitmap whichInfo, FSCatalogInfo* infos,
                                      FSRef* refs, FSSpec* specs, HFSUniStr255* names,
                                      ItemCount& described) {
    for (ItemCount i = 0; i < batch; ++i) {
        Child child(iterator, iterator.next);
        if (const OSErr err =
                child.describe(whichInfo, infos ? infos + i : nullptr, refs ? refs + i : nullptr,
                               specs ? specs + i : nullptr, names ? names + i : nullptr);
            err != noErr) {
            return err;
        }
        ++iterator.next;
        ++described;
    }
    return noErr;
}

/// The contents of the folder `ref` names: kept ones when they are certainly
/// current, else read now.
OSErr contentsOf(const FSRef* container, const RefContents& ref,
                 std::shared_ptr<FolderContents>& contents) {
    contents = KeptListings::Current(ref.nodeID, *ref.path);
    if (contents == nullptr) {
        // Opened without following a link; what was opened is then checked.
        const FileDescriptor folder(
            open(ref.path->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.isOpen()) {
            return whyNotOpened(container, errno);
        }
        if (const int error = KeptListings::Read(folder.get(), ref.nodeID, contents); error != 0) {
            return ResultOfErrno(error, FailedWork::fileAccess);
        }
    }
    return SameItem(ref.identity, contents->identity) ? OSErr{noErr} : OSErr{fnfErr};
}

} // namespace

OSErr FSOpenIterator(const FSRef* container, FSIteratorFlags iteratorFlags, FSIterator* iterator) {
    return ServeFileCall(FileCall::FSOpenIterator, [&]() -> OSErr {
        if (container == nullptr || iterator == nullptr) {
            return paramErr;
        }
        if (iteratorFlags != kFSIterateFlat) {
            return errFSBadIteratorFlags;
        }
        RefContents ref = ReadRef(container);
        if (!ref.path) {
            return PathlessRefError(ref);
        }
        auto opened = std::make_unique<OpaqueFSIterator>();
        if (const OSErr err = contentsOf(container, ref, opened->contents); err != noErr) {
            return err;
        }
        opened->folderID = ref.nodeID;
        opened->folderPath = std::move(*ref.path);
        openIterators().insert(opened.get());
        *iterator = opened.release();
        return noErr;
    });
}

OSErr FSCloseIterator(FSIterator iterator) {
    return WithoutThrowing([&]() -> OSErr {
        if (openIterators().erase(iterator) == 0) {
            return errFSIteratorNotFound;
        }
        if (iterator == lastFoundOpen) {
            lastFoundOpen = nullptr;
        }
        delete iterator;
        return noErr;
    });
}

OSErr FSGetCatalogInfoBulk(FSIterator iterator, ItemCount maximumObjects, ItemCount* actualObjects,
                           Boolean* containerChanged, FSCatalogInfoBitmap whichInfo,
                           FSCatalogInfo* catalogInfos, FSRef* refs, FSSpec* specs,
                           HFSUniStr255* names) {
    return ServeFileCall(FileCall::FSGetCatalogInfoBulk, [&]() -> OSErr {
        const BatchShape shape = InjectedBatchShape();
        if (!isOpen(iterator)) {
            return errFSIteratorNotFound;
        }
        if (actualObjects == nullptr) {
            return paramErr;
        }
        if (maximumObjects == 0) {
            return errFSBadItemCount;
        }
        if (const OSErr err = CheckCatalogInfoBitmap(whichInfo); err != noErr) {
            return err;
        }
        *actualObjects = 0;
        if (containerChanged != nullptr) {
            *containerChanged = false;
        }
        const auto& entries = iterator->contents->children.entries;
        const ItemCount batch =
            std::min({maximumObjects, shape.limit, ItemCount(entries.size() - iterator->next)});
        FSCatalogInfo* infos = whichInfo != kFSCatInfoNone ? catalogInfos : nullptr;
        if (infos || refs || specs || names) {
            if (const OSErr err = describeBatch(*iterator, batch, whichInfo, infos, refs, specs,
                                                names, *actualObjects);
                err != noErr) {
                return err;
            }
        } else {
            iterator->next += batch;
            *actualObjects = batch;
        }
        if (shape.error != noErr) {
            return shape.error;
        }
        return iterator->next == entries.size() ? errFSNoMoreItems : noErr;
    });
}
