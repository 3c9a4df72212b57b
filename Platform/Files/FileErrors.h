// How system errors become File Manager result codes: no errno value leaves
// the File Manager.
#pragma once

#include "MacTypes.h"
#include "Support/ServiceCall.h"

namespace platform {

/// The File Manager code for an errno value.
OSErr FileErrorFromErrno(int error);

/// The same for the failed look at one item: a folder on its way that is gone
/// or became a file means the item is gone too (fnfErr).
OSErr ItemErrorFromErrno(int error);

} // namespace platform
