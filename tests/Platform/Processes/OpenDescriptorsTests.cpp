// The descriptor walk that stands in for close_range and addclosefrom on older
// C libraries and kernels: it must meet every open descriptor from the first
// asked for, and nothing closed.

#include "Processes/OpenDescriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <set>

namespace {

using platform::Processes::ForEachOpenDescriptorFrom;

std::set<int> OpenFrom(int first) {
    std::set<int> met;
    EXPECT_EQ(ForEachOpenDescriptorFrom(first,
                                        [&met](int descriptor) {
                                            met.insert(descriptor);
                                            return 0;
                                        }),
              0);
    return met;
}

// The walk's and the asking's answers are compared below this bound, far above
// the test's own descriptors: whoever started the test may have left more open.
constexpr int bound = 4096;

std::set<int> Below(std::set<int> descriptors) {
    descriptors.erase(descriptors.lower_bound(bound), descriptors.end());
    return descriptors;
}

// What is open, asked of each number in turn.
std::set<int> OpenByAsking(int first) {
    std::set<int> open;
    for (int descriptor = first; descriptor < bound; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1) {
            open.insert(descriptor);
        }
    }
    return open;
}

TEST(OpenDescriptorsTest, MeetsEveryOpenDescriptorFromTheFirstAndNoClosedOne) {
    const int low = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int high = fcntl(low, F_DUPFD_CLOEXEC, 200);
    const int closed = fcntl(low, F_DUPFD_CLOEXEC, 150);
    ASSERT_GE(low, 3);
    ASSERT_GE(high, 200);
    ASSERT_GE(closed, 150);
    close(closed);

    std::set<int> fromThree = OpenFrom(3);
    EXPECT_TRUE(fromThree.contains(low));
    EXPECT_TRUE(fromThree.contains(high));
    EXPECT_FALSE(fromThree.contains(closed));
    EXPECT_EQ(Below(fromThree), OpenByAsking(3));
    EXPECT_EQ(Below(OpenFrom(high)), OpenByAsking(high));

    close(high);
    close(low);
}

TEST(OpenDescriptorsTest, StopsAtTheFirstFailureAndAnswersIt) {
    const int first = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int second = fcntl(first, F_DUPFD_CLOEXEC, first + 1);
    int calls = 0;
    EXPECT_EQ(ForEachOpenDescriptorFrom(first,
                                        [&calls](int) {
                                            ++calls;
                                            return EBADF;
                                        }),
              EBADF);
    EXPECT_EQ(calls, 1);
    close(second);
    close(first);
}

} // namespace
