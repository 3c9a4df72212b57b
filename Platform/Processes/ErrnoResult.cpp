/*
 * Maps the errno value of a failed launch system call to a Mac result code, handing values it does
 * not single out to ItemErrorFromErrno.
 */
#include "ErrnoResult.h"

#include "Files/FileErrors.h"

#include <cerrno>

namespace platform {

namespace Processes {

OSErr ErrnoResult(int error) {
    switch (error) {
    case 0:
        return noErr;
    case EAGAIN:
        return memFullErr;
    case ETXTBSY:
        return permErr;
    case ENOEXEC:
        return paramErr;
    default:
        return ItemErrorFromErrno(error);
    }
}

} // namespace Processes

} // namespace platform
