/*
 * Maps errno values to File Manager result codes, with any value not listed becoming ioErr.
 */
#include "FileErrors.h"

#include <cerrno>

namespace platform {

OSErr FileErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
    // A symbolic-link loop is reported as a missing item.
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

OSErr ItemErrorFromErrno(int error) {
    // ENOTDIR becomes fnfErr here, where FileErrorFromErrno would give dirNFErr.
    return error == ENOENT || error == ENOTDIR ? OSErr{fnfErr} : FileErrorFromErrno(error);
}

} // namespace platform
