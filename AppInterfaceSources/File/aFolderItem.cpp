/*
 * Wraps one FSRef to a file-system item and answers folder questions about it through the File
 * Manager. Children are read through a flat FSIterator in batches of childBatchSize, with
 * IteratorCloser closing the iterator on every return or throw; the search by name walks indices
 * through getChildCount and getChild by index. Items come back as new aFolderItem objects the
 * caller owns, or null when a lookup fails, while name, parent and FSSpec queries go through
 * getBaseFSSpec and throw on File Manager errors.
 */
#include "aFolderItem.h"

#include "AppInterface/CFOwned.h"
#include "ChildBatch.h"
#include "CoreFoundation/CoreFoundation.h"
#include "aException.h"

#include <memory>

long long aFolderItem::objectCount = 0;

namespace {

/// Closes the iterator on every way out.
class IteratorCloser {
public:
    explicit IteratorCloser(FSIterator iterator) : iterator(iterator) {}
    ~IteratorCloser() { FSCloseIterator(iterator); }
    IteratorCloser(const IteratorCloser&) = delete;
    IteratorCloser& operator=(const IteratorCloser&) = delete;

private:
    FSIterator iterator;
};

/// The main bundle's folder that `copyURL` names, as a new item, or null.
aFolderItem* bundleFolder(CFURLRef (*copyURL)(CFBundleRef)) {
    const CFOwned<CFURLRef> url(copyURL(CFBundleGetMainBundle()));
    if (!url) {
        return nullptr;
    }
    FSRef folder;
    // Null comes back both when the bundle has no such URL and when the URL cannot become an
    // FSRef.
    if (!CFURLGetFSRef(url.get(), &folder)) {
        return nullptr;
    }
    return new aFolderItem(folder);
}

} // namespace

aFolderItem::aFolderItem() {
    ++objectCount;
    try {
        assign();
    } catch (...) {
        // No object exists, so none may be counted.
        --objectCount;
        throw;
    }
}

// assign(FSRef) only copies the reference and cannot throw, so no count needs taking back here.
aFolderItem::aFolderItem(FSRef ref) {
    ++objectCount;
    assign(ref);
}

// The base aObject is default-constructed; only ref is copied.
aFolderItem::aFolderItem(const aFolderItem& other) : aObject(), ref(other.ref) { ++objectCount; }

aFolderItem::~aFolderItem() { --objectCount; }

void aFolderItem::assign() {
    // Asks for the volume at index 1 and keeps the root folder reference FSGetVolumeInfo writes
    // into ref; any error throws.
    const OSErr fileErr =
        FSGetVolumeInfo(kFSInvalidVolumeRefNum, 1, nullptr, kFSVolInfoNone, nullptr, nullptr, &ref);
    if (fileErr != noErr) {
        A_THROW("aFolderItem.assign(): Finding the boot volume failed.", "fileErr != noErr");
    }
}

void aFolderItem::assign(FSRef newRef) { ref = newRef; }

aFolderItem* aFolderItem::GetBundleFolder() { return bundleFolder(CFBundleCopyBundleURL); }

aFolderItem* aFolderItem::GetBundlePluginsFolder() {
    return bundleFolder(CFBundleCopyBuiltInPlugInsURL);
}

aFolderItem* aFolderItem::GetBundlePrivateFrameworksFolder() {
    return bundleFolder(CFBundleCopyPrivateFrameworksURL);
}

aFolderItem* aFolderItem::GetBundleResourcesFolder() {
    return bundleFolder(CFBundleCopyResourcesDirectoryURL);
}

aFolderItem* aFolderItem::GetBundleSharedFrameworksFolder() {
    return bundleFolder(CFBundleCopySharedFrameworksURL);
}

aFolderItem* aFolderItem::GetBundleSharedSupportFolder() {
    return bundleFolder(CFBundleCopySharedSupportURL);
}

aFolderItem* aFolderItem::GetBundleSupportFolder() {
    return bundleFolder(CFBundleCopySupportFilesDirectoryURL);
}

// Counts batch by batch until a call reports anything but noErr; errFSNoMoreItems ends the count
// and other errors throw. With 20 children and batches of 16, the first call gives 16 with noErr
// and the second 4 with errFSNoMoreItems, for 20. An item that is not a folder throws.
int aFolderItem::getChildCount() const {
    if (!getDirectory()) {
        A_THROW("aFolderItem.getChildCount(): Creating a file iterator failed.");
    }
    FSIterator iterator;
    OSErr fileErr = FSOpenIterator(&ref, kFSIterateFlat, &iterator);
    if (fileErr != noErr) {
        A_THROW("aFolderItem.getChildCount(): Creating a file iterator failed.",
                "fileErr != noErr");
    }
    const IteratorCloser closer(iterator);
    int count = 0;
    do {
        ItemCount actualObjects = 0;
        fileErr = FSGetCatalogInfoBulk(iterator, childBatchSize, &actualObjects, nullptr,
                                       kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr);
        if (fileErr != noErr && fileErr != errFSNoMoreItems) {
            A_THROW("aFolderItem.getChildCount(): File error.");
        }
        // The last batch may carry items too.
        count += static_cast<int>(actualObjects);
    } while (fileErr == noErr);
    return count;
}

// The index is one-based. Null comes back for a non-folder, an iterator that will not open, or an
// index past the last child once the File Manager reports an error or no more items.
aFolderItem* aFolderItem::getChild(int index) const {
    if (!getDirectory()) {
        return nullptr;
    }
    FSIterator iterator;
    if (FSOpenIterator(&ref, kFSIterateFlat, &iterator) != noErr) {
        return nullptr;
    }
    const IteratorCloser closer(iterator);
    FSRef refs[childBatchSize];
    // Unsigned, so that an index of 0 or below (0, or above every count) never
    // falls inside a batch.
    const UInt32 position = static_cast<UInt32>(index);
    UInt32 seen = 0;
    for (;;) {
        // Batches that end before the position are only counted: a batch that
        // hands out references has the File Manager look at every child in it,
        // which made a search by name quadratic in those looks.
        const bool mayHoldPosition = position > seen && position - seen <= childBatchSize;
        ItemCount actualObjects = 0;
        const OSErr fileErr =
            FSGetCatalogInfoBulk(iterator, childBatchSize, &actualObjects, nullptr, kFSCatInfoNone,
                                 nullptr, mayHoldPosition ? refs : nullptr, nullptr, nullptr);
        // A batch that comes with a failure still counts.
        const UInt32 got = static_cast<UInt32>(actualObjects);
        // For index 20 and batches of 16 the first batch is only counted and seen becomes 16; the
        // second asks for references and, if it brings at least 4, the answer is refs[20 - 16 -
        // 1], the fourth of that batch.
        if (mayHoldPosition && position <= seen + got) {
            return new aFolderItem(refs[position - seen - 1]);
        }
        seen += got;
        if (fileErr != noErr) {
            return nullptr;
        }
    }
}

// Compares each child's name from index 1 up and hands the first match to the caller; a failing
// getChildCount throws, and a failing getChild ends the search with null.
aFolderItem* aFolderItem::getChild(aString name) const {
    // Counted again before every candidate, so the search follows the folder.
    for (int i = 0; i < getChildCount(); ++i) {
        std::unique_ptr<aFolderItem> child(getChild(i + 1));
        if (child == nullptr) {
            return nullptr;
        }
        if (child->getName() == name) {
            return child.release();
        }
    }
    return nullptr;
}

// A failing catalog lookup answers false rather than throwing.
bool aFolderItem::getDirectory() const {
    FSCatalogInfo info;
    if (FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr) {
        return false;
    }
    return (info.nodeFlags & kFSNodeIsDirectoryMask) != 0;
}

// The FSSpec name is a P-string, so the P-string constructor reads its length byte.
aString aFolderItem::getName() const {
    const FSSpec spec = getBaseFSSpec("aFolderItem.getName(): Getting base FSSpec failed.");
    return aString(spec.name);
}

aFolderItem* aFolderItem::getParent() const {
    const FSSpec spec = getBaseFSSpec("aFolderItem.getParent(): Getting base FSSpec failed.");
    // With no name, FSMakeFSSpec describes the folder parID itself.
    FSSpec parentSpec;
    OSErr fileErr = FSMakeFSSpec(spec.vRefNum, spec.parID, nullptr, &parentSpec);
    if (fileErr != noErr) {
        A_THROW("aFolderItem.getParent(): Getting parent FSSpec failed.", "fileErr != noErr");
    }
    FSRef parentRef;
    fileErr = FSpMakeFSRef(&parentSpec, &parentRef);
    if (fileErr != noErr) {
        A_THROW("aFolderItem.getParent(): Getting parent FSRef failed.", "fileErr != noErr");
    }
    return new aFolderItem(parentRef);
}

FSSpec aFolderItem::getAsFSSpec() const {
    return getBaseFSSpec("aFolderItem.getAsFSSpec(): Getting base FSSpec failed.");
}

// Every FSSpec query comes through here, so each caller's description becomes the thrown message.
FSSpec aFolderItem::getBaseFSSpec(const char* description) const {
    FSSpec spec;
    const OSErr fileErr = FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr);
    if (fileErr != noErr) {
        A_THROW(description, "fileErr != noErr");
    }
    return spec;
}
