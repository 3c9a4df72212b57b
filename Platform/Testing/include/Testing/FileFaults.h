// A switch for tests: makes chosen File Manager calls fail, and batches of
// FSGetCatalogInfoBulk come out short, so that every error path of the callers
// can be reached on demand. Only programs that link the testing library have it;
// it works through the File Manager's hooks (FileFaultHooks.h), which it sets
// the first time a test uses it.
#pragma once

#include "Testing/FileFaultHooks.h"

namespace platform {

namespace FileFaults {

using Call = FileCall;

/// Makes the n-th call of `call` from now (1 = the next one) answer `error`
/// without doing any of its work: no output is written, no iterator moves.
void FailCall(Call call, unsigned long n, OSErr error);

/// Makes the n-th FSGetCatalogInfoBulk call from now hand out at most `limit`
/// items and then, unless `error` is noErr, answer `error` in place of its own
/// result (a failure that still carries items).
void ShapeBatch(unsigned long n, ItemCount limit, OSErr error = noErr);

/// While `coarse`, folders' time stamps are seen cut to whole seconds, so that
/// changes within one second leave a folder's stamp as it was, as on a file
/// system with a coarse clock.
void SeeWholeSecondStamps(bool coarse);

/// Forgets every fault that has not struck yet, and sees stamps as they are.
void Clear();

/// Whether a fault set by FailCall or ShapeBatch has not struck yet: a test that
/// fails the n-th call for n = 1, 2, ... stops once its call is never reached.
bool Pending();

} // namespace FileFaults

} // namespace platform
