/*
 * Converts errno values to Mac result codes according to what the failed call was doing. File
 * access is the base mapping; item look-up also reads ENOTDIR as fnfErr; program start adds its
 * own three codes before deferring to item look-up.
 */
#include "ErrnoResults.h"

#include <cerrno>

namespace platform {

namespace {

OSErr fileAccessResult(int error) {
    switch (error) {
    case ENOENT:
    case ELOOP:
        return fnfErr;
    case ENOTDIR:
        return dirNFErr;
    case EACCES:
    case EPERM:
        return permErr;
    case ENAMETOOLONG:
        return bdNamErr;
    case ENOMEM:
        return memFullErr;
    case EROFS:
        return wPrErr;
    case EBUSY:
        return fBsyErr;
    case EEXIST:
        return dupFNErr;
    case EINVAL:
    case EFAULT:
        return paramErr;
    default:
        return ioErr;
    }
}

OSErr itemLookUpResult(int error) {
    return error == ENOENT || error == ENOTDIR ? OSErr{fnfErr} : fileAccessResult(error);
}

OSErr programStartResult(int error) {
    switch (error) {
    case EAGAIN:
        return memFullErr;
    case ETXTBSY:
        return permErr;
    case ENOEXEC:
        return paramErr;
    default:
        return itemLookUpResult(error);
    }
}

} // namespace

OSErr ResultOfErrno(int error, FailedWork work) {
    if (error == 0) {
        return noErr;
    }
    switch (work) {
    case FailedWork::itemLookUp:
        return itemLookUpResult(error);
    case FailedWork::programStart:
        return programStartResult(error);
    case FailedWork::fileAccess:
        // fileAccess falls through to the shared return after the switch, which also takes any
        // FailedWork value outside the enum.
        break;
    }
    return fileAccessResult(error);
}

} // namespace platform
