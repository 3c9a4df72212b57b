// FSGetCatalogInfo: what is known about one item.
#include "Catalog.h"
#include "FaultPoints.h"
#include "Items.h"
#include "MacNames.h"
#include "Support/PathParts.h"

#include <cstring>

using namespace platform;

OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef) {
    // A fault set for this call answers before any work is done, and running out of memory becomes
    // memFullErr.
    return ServeFileCall(FileCall::FSGetCatalogInfo, [&]() -> OSErr {
        if (ref == nullptr) {
            return paramErr;
        }
        // A bad bitmap is refused before the item is looked up.
        if (const OSErr err = CheckCatalogInfoBitmap(whichInfo); err != noErr) {
            return err;
        }
        FoundItem item;
        if (const OSErr err = FindItem(ref, item); err != noErr) {
            return err;
        }
        const std::string& path = item.path;
        const std::string_view name = PathParts::NameOf(path);
        // The folder test asks for flags only; it need not meet the parent.
        const bool needsParent =
            fsSpec != nullptr || (catalogInfo != nullptr && (whichInfo & kFSCatInfoParentDirID));
        // Finding the parent is skipped when no output asks for it; parentID stays 0 then.
        const UInt32 parentID = needsParent ? ParentIDOf(path) : 0;
        // Passed as a callable rather than a value; it only returns the id FindItem already found.
        const auto nodeID = [&] { return item.nodeID; };
        if (catalogInfo != nullptr) {
            FillCatalogInfo(whichInfo, item.status.isFolder, parentID, nodeID, catalogInfo);
        }
        if (outName != nullptr) {
            MacNames::UniNameOf(name, outName);
        }
        if (fsSpec != nullptr) {
            MakeSpec(parentID, name, nodeID, fsSpec);
        }
        if (parentRef != nullptr) {
            // The root has no parent, so parentRef is zeroed while the outputs filled above stay
            // as they are.
            if (item.nodeID == fsRtDirID) {
                std::memset(parentRef, 0, sizeof *parentRef);
                return noErr;
            }
            // The call's result is MakeRefAt's, even though the other outputs are already written.
            return MakeRefAt(PathParts::FolderOf(path), parentRef);
        }
        return noErr;
    });
}
