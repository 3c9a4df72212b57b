// One errno value means different things to different services: the same
// ENOTDIR is a missing folder for a path, a missing item for an item looked at
// again, and the launch table keeps its own meanings on top of the latter.
#include "Support/ErrnoResults.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace platform;

TEST(ErrnoResults, EachWorkGivesItsOwnMeaning) {
    const struct {
        int error;
        FailedWork work;
        OSErr result;
    } cases[] = {
        {0, FailedWork::fileAccess, noErr},
        {0, FailedWork::itemLookUp, noErr},
        {0, FailedWork::programStart, noErr},
        {ENOENT, FailedWork::fileAccess, fnfErr},
        {ELOOP, FailedWork::fileAccess, fnfErr},
        {ENOTDIR, FailedWork::fileAccess, dirNFErr},
        {ENOTDIR, FailedWork::itemLookUp, fnfErr},
        {ENOTDIR, FailedWork::programStart, fnfErr},
        {EACCES, FailedWork::itemLookUp, permErr},
        {EPERM, FailedWork::fileAccess, permErr},
        {ENAMETOOLONG, FailedWork::fileAccess, bdNamErr},
        {ENOMEM, FailedWork::fileAccess, memFullErr},
        {EROFS, FailedWork::fileAccess, wPrErr},
        {EBUSY, FailedWork::fileAccess, fBsyErr},
        {EEXIST, FailedWork::fileAccess, dupFNErr},
        {EINVAL, FailedWork::fileAccess, paramErr},
        {EIO, FailedWork::fileAccess, ioErr},
        {EAGAIN, FailedWork::fileAccess, ioErr},
        {EAGAIN, FailedWork::programStart, memFullErr},
        {ETXTBSY, FailedWork::itemLookUp, ioErr},
        {ETXTBSY, FailedWork::programStart, permErr},
        {ENOEXEC, FailedWork::programStart, paramErr},
        {EACCES, FailedWork::programStart, permErr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResultOfErrno(c.error, c.work), c.result)
            << "errno " << c.error << ", work " << static_cast<int>(c.work);
    }
}
