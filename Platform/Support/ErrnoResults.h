// How a failed system call becomes a Mac result code, for every service: no
// errno value leaves the platform. A call that only wraps the system (a look at
// an item, a folder read) answers the errno value, 0 for success; a step that
// decides what a service call answers (finding an item, starting a program)
// answers a result code, converting the errno value it met here, once, and
// saying what it was doing.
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
