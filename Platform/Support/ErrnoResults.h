// How a failed system call becomes a Mac result code, for every service: no
// errno value leaves the platform. Internal calls that wrap the system answer
// the errno value (0 for success); the service that answers its caller turns it
// into a result code here, once, saying what it was doing.
#pragma once

#include "MacTypes.h"

namespace platform {

/// What the failed call was doing, which decides what some errno values mean.
enum class FailedWork {
    /// Reaching an item by its path, reading a folder, resolving a path.
    fileAccess,
    /// Looking at one item already known: a folder on its way that is gone or
    /// became a file means the item is gone too (fnfErr).
    itemLookUp,
    /// Starting a program file: the system out of processes is memFullErr, a
    /// program file open for writing permErr, and a file that is no program
    /// paramErr; a missing or refused item answers as for an item look-up.
    programStart,
};

/// noErr for 0; otherwise the result code for `error` met while doing `work`.
OSErr ResultOfErrno(int error, FailedWork work);

} // namespace platform
