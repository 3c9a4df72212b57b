// Where the File Manager calls meet the test seam (Testing/FileFaultHooks.h):
// with no hooks set, as in the product, each point is one test of a null pointer.
#pragma once

#include "ItemIdentity.h"
#include "Support/ServiceCall.h"
#include "Testing/FileFaultHooks.h"

namespace platform {

/// The shape of the FSGetCatalogInfoBulk call counted last: no limit, no error
/// unless a test has set one.
inline BatchShape InjectedBatchShape() {
    return fileFaultHooks != nullptr ? fileFaultHooks->batchShape() : wholeBatch;
}

/// A folder's stamp as a test wants it seen: cut to whole seconds, as a file
/// system that keeps no fractions gives it, when the test has asked for that.
inline void InjectedStampGrain(ItemStamp& stamp) {
    if (fileFaultHooks != nullptr) {
        fileFaultHooks->stampGrain(stamp);
    }
}

/// The body of every File Manager call: a fault set for it answers at once;
/// otherwise `work` runs, and running out of memory answers memFullErr.
template <typename Work>
OSErr ServeFileCall(FileCall call, Work&& work) {
    if (fileFaultHooks != nullptr) {
        if (const OSErr fault = fileFaultHooks->fault(call); fault != noErr) {
            return fault;
        }
    }
    return WithoutThrowing(work);
}

} // namespace platform
