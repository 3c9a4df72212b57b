// The seam through which tests make File Manager calls fail: a table of hooks
// that every File Manager call consults. The product leaves it null, so a call
// costs one test of a pointer; only the testing library (FileFaults.h) sets it.
#pragma once

#include "MacTypes.h"

namespace platform {

struct ItemStamp;

/// The File Manager calls a test can make fail.
enum class FileCall {
    FSGetVolumeInfo,
    FSGetCatalogInfo,
    FSMakeFSSpec,
    FSpMakeFSRef,
    FSPathMakeRef,
    FSRefMakePath,
    FSOpenIterator,
    FSGetCatalogInfoBulk,
};

struct BatchShape {
    ItemCount limit; // the most items the batch may hand out
    OSErr error;     // answered in place of the call's own result, unless noErr
};

/// A batch no test has shaped.
inline constexpr BatchShape wholeBatch{~ItemCount{0}, noErr};

struct FileFaultHooks {
    /// Counts one call of `call`: the error to answer in its place, or noErr.
    OSErr (*fault)(FileCall call);
    /// The shape of the FSGetCatalogInfoBulk call counted last.
    BatchShape (*batchShape)();
    /// Sets a folder's stamp as a test wants it seen.
    void (*stampGrain)(ItemStamp& stamp);
};

/// Null unless the testing library is linked in and a test has used it.
extern const FileFaultHooks* fileFaultHooks;

} // namespace platform
