// Where the File Manager calls meet the fault switch of the testing library.
// The product is built without the switch: there the hooks below are constants
// that the compiler folds away, and no fault code is linked.
#pragma once

#include "ItemIdentity.h"
#include "Support/ServiceCall.h"

namespace platform {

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

namespace FileFaults {

struct BatchShape {
    ItemCount limit; // the most items the batch may hand out
    OSErr error;     // answered in place of the call's own result, unless noErr
};

#ifdef APPINTERFACE_FILE_FAULTS
/// Counts one call of `call`: the error a test has set for it, or noErr.
OSErr InjectedFault(FileCall call);
/// The shape a test has set for the FSGetCatalogInfoBulk call counted last.
BatchShape InjectedBatchShape();
/// A folder's stamp as a test wants it seen: cut to whole seconds, as a file
/// system that keeps no fractions gives it, when the test has asked for that.
void InjectedStampGrain(ItemStamp& stamp);
#else
constexpr OSErr InjectedFault(FileCall) { return noErr; }
constexpr BatchShape InjectedBatchShape() { return {~ItemCount{0}, noErr}; }
constexpr void InjectedStampGrain(ItemStamp&) {}
#endif

} // namespace FileFaults

/// The body of every File Manager call: a fault set for it answers at once;
/// otherwise `work` runs, and running out of memory answers memFullErr.
template <typename Work>
OSErr ServeFileCall(FileCall call, Work&& work) {
    if (const OSErr fault = FileFaults::InjectedFault(call); fault != noErr) {
        return fault;
    }
    return WithoutThrowing(work);
}

} // namespace platform
