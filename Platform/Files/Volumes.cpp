// FSGetVolumeInfo: the one volume, whose root folder is `/`.
#include "Catalog.h"
#include "FaultPoints.h"
#include "Items.h"
#include "MacNames.h"
#include "Support/PathParts.h"

using namespace platform;

OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      FSVolumeInfoBitmap whichInfo, FSVolumeInfo* /*info*/,
                      HFSUniStr255* volumeName, FSRef* rootDirectory) {
    return ServeFileCall(FileCall::FSGetVolumeInfo, [&]() -> OSErr {
        // A nonzero index picks a volume by position, and only index 1 exists; index 0 picks by
        // reference number, which must be kLinuxVolumeRefNum.
        const bool found = volumeIndex > 0 ? volumeIndex == 1 : volume == kLinuxVolumeRefNum;
        if (!found) {
            return nsvErr;
        }
        // No info fields are filled, so any request other than kFSVolInfoNone is refused.
        if (whichInfo != kFSVolInfoNone) {
            return errFSBadInfoBitmap;
        }
        const std::string root = *FileCatalog::PathOf(fsRtDirID);
        if (rootDirectory != nullptr) {
            if (const OSErr err = MakeRefAt(root, rootDirectory); err != noErr) {
                return err;
            }
        }
        if (actualVolume != nullptr) {
            *actualVolume = kLinuxVolumeRefNum;
        }
        if (volumeName != nullptr) {
            // The volume name is the last part of the root path, cut at 255 UTF-16 units.
            MacNames::UniNameOf(PathParts::NameOf(root), volumeName);
        }
        return noErr;
    });
}
